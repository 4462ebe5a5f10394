#pragma once

#include "platform/format/FormatSettings.h"

#include <QString>
#include <QVariant>

namespace vintrak::platform::report {

// The text a data component shows for a value: numbers through FormatFloat masks
// ("#,0.00;-#,0.00"), dates and times through FormatDateTime masks ("dd/mm/yyyy"), other values
// as they are; a moment without a mask takes the one `masks` holds for its kind. Null shows
// nothing; so does zero when blankWhenZero is set.
QString displayText(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
    const format::FormatSettings &settings, const format::DateMasks &masks = {});

bool isNumber(const QVariant &value);

} // namespace vintrak::platform::report
