/*
 * Routes every guarded handler's failure to one replaceable sink; runGuarded turns any exception
 * into a message through showError, and the sink defaults to a critical message box parented to
 * the given widget.
 */
#include "platform/datawidgets/ErrorGuard.h"

#include "platform/error/Error.h"

#include <QMessageBox>

#include <exception>

namespace vintrak::platform::datawidgets {

namespace {

    ErrorSink &sink()
    {
        // A function-local static, so the default message box sink is made on first use and
        // setErrorSink replaces that same object.
        static ErrorSink s = [](QWidget *parent, const QString &message) {
            QMessageBox::critical(parent, QObject::tr("Error"), message);
        };
        return s;
    }

} // namespace

void setErrorSink(ErrorSink s)
{
    sink() = std::move(s);
}

void showError(QWidget *parent, const QString &message)
{
    sink()(parent, message);
}

bool runGuarded(QWidget *parent, const std::function<void()> &fn)
{
    // Clauses are tried in order, so an error::Error is shown with its own text before the
    // std::exception and catch-all clauses are considered.
    try {
        fn();
        return true;
    } catch (const error::Error &e) {
        showError(parent, e.text());
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QObject::tr("An unexpected error occurred."));
    }
    // Reached only after one of the catch clauses has shown its message.
    return false;
}

} // namespace vintrak::platform::datawidgets
