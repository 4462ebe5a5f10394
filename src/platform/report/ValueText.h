#pragma once

#include "platform/format/FormatSettings.h"

#include <QString>
#include <QVariant>

namespace vintrak::platform::report {

// The text a data component shows for a value: numbers through FormatFloat masks
// ("#,0.00;-#,0.00"), dates and times through FormatDateTime masks ("dd/mm/yyyy"), other values
// as they are. Null shows nothing; so does zero when blankWhenZero is set.
QString displayText(const QVariant &value, const QString &displayFormat, bool blankWhenZero,
    const format::FormatSettings &settings);

bool isNumber(const QVariant &value);

} // namespace vintrak::platform::report
