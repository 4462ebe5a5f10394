/*
 * Runs the frameless login dialog that the log-out command opens. Each of its three buttons calls
 * its handler through runGuarded. OK checks the typed name and password with logIn; on success it
 * reports the full name, clears the password and accepts. Cancel rejects and asks for the program
 * to end. The connection button opens the connection dialog and turns the visit step back on only
 * when that dialog is confirmed. Every close passes through done, which then runs FormClose; a
 * session still without a login name ends the program, and endApplication passes that request on
 * at most once.
 */
#include "shell/TloginF.h"

#include "data/UserDetection.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "shell/ZenvirLogin.h"
#include "ui_TloginF.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>

namespace vintrak {

using platform::datawidgets::runGuarded;

TloginF::TloginF(Services services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::TloginF>())
    , m_services(std::move(services))
{
    ui->setupUi(this);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(64, 64));
    ui->cxButton1->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    // Wraps a member handler so each click runs it inside runGuarded with this dialog as the
    // parent widget.
    const auto onClick = [this](QPushButton *button, void (TloginF::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->OKButton, &TloginF::OKButtonClick);
    onClick(ui->CancelButton, &TloginF::CancelButtonClick);
    onClick(ui->cxButton1, &TloginF::cxButton1Click);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TloginF::~TloginF() = default;

void TloginF::done(int result)
{
    QDialog::done(result);
    // FormClose runs after the base close has set the result, so the session's login name is
    // checked as the dialog leaves.
    runGuarded(this, [this] { FormClose(); });
}

void TloginF::OKButtonClick()
{
    TYarvDM &dm = m_services.dm;
    LoginAttempt attempt;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto normalCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The guard restores the cursor when the block ends, also when logIn raises.
        attempt = logIn(dm, ui->UserNameEdit->text(), ui->PasswordEdit->text());
    }
    switch (attempt.result) {
    case LoginResult::UnknownUser:
        ui->UserNameEdit->setFocus();
        break;
    case LoginResult::WrongPassword:
        ui->PasswordEdit->setFocus();
        break;
    case LoginResult::LoggedIn:
        m_services.showUserName(attempt.fullName);
        // The dialog is kept until the program ends: it keeps no typed password that long.
        ui->PasswordEdit->clear();
        accept();
        break;
    }
    // Also after a refused attempt: the session is reloaded for whoever it holds now.
    LoadSessionInfo(dm);
}

void TloginF::CancelButtonClick()
{
    reject();
    // reject() has already run FormClose, which may have requested the end when no login name is
    // set; the flag in endApplication keeps this second call from repeating the request.
    endApplication();
}

void TloginF::cxButton1Click()
{
    if (m_services.openConnectionDialog())
        m_services.enableVisitStep();
}

void TloginF::FormClose()
{
    if (m_services.dm.session().loginName.isEmpty())
        endApplication();
}

void TloginF::endApplication()
{
    // std::exchange stores true and returns the old value, so only the first call reaches the
    // service.
    if (!std::exchange(m_endRequested, true))
        m_services.endApplication();
}

} // namespace vintrak
