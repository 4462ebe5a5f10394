#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vintrak::platform::datawidgets {

// Every handler that the event loop calls runs through here: an exception never
// crosses the event loop. An error::Error is shown with its text, any other exception
// by what() (as the platform's default handler did), and the window stays usable.
// Returns false when fn threw.
bool runGuarded(QWidget *parent, const std::function<void()> &fn);

// The message box of runGuarded, for errors that arrive as text.
void showError(QWidget *parent, const QString &message);

// Where the guard's messages go; the default (and an empty sink) shows a message box.
// Tests put a recorder here so that no modal box blocks them. Returns the sink it replaces.
using ErrorSink = std::function<void(QWidget *parent, const QString &message)>;
ErrorSink setErrorSink(ErrorSink sink);

} // namespace vintrak::platform::datawidgets
