#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vintrak::platform::datawidgets {

// Every handler that the event loop calls runs through here: an exception never
// crosses the event loop. It is shown in a message box (as the platform's default
// handler did) and the window stays usable. Returns false when fn threw.
bool runGuarded(QWidget *parent, const std::function<void()> &fn);

// The message box of runGuarded, for errors that arrive as text.
void showError(QWidget *parent, const QString &message);

// Where the guard's messages go; the default shows a message box. Tests put a
// recorder here so that no modal box blocks them.
using ErrorSink = std::function<void(QWidget *parent, const QString &message)>;
void setErrorSink(ErrorSink sink);

} // namespace vintrak::platform::datawidgets
