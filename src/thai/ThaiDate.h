#pragma once

#include "platform/format/FormatSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace vintrak {

// Shows an error to the user; windows pass a message box, tests a recorder.
using ErrorMessageSink = std::function<void(const QString &message)>;

// A date and time with the year in the Buddhist era (Gregorian + 543) for the program's fixed
// list of formats, which are matched exactly (case and blanks count). Another format has its
// "yyyy" or else its "yy" replaced by the Buddhist year and is formatted by `settings` (platform/format's
// formatter); one that holds "ee" is refused through `showError` and gives an empty text.
QString FormatThaiDateTime(const QString &format, const QDateTime &moment, const ErrorMessageSink &showError,
    const platform::format::FormatSettings &settings);

// The same for a TDateTime, as scripts pass it.
QString FormatThaiDateTime(const QString &format, double moment, const ErrorMessageSink &showError,
    const platform::format::FormatSettings &settings);

} // namespace vintrak
