#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TloginF;
}

namespace vintrak {

class TYarvDM;

// The login dialog of the log-out command: a Zenvir login name and web password replace the
// session's user. Closing it without a login name ends the program.
class TloginF final : public QDialog {
    Q_OBJECT
public:
    // What it needs of the main window.
    struct Services {
        TYarvDM &dm;
        std::function<void(const QString &fullName)> showUserName; // status panel 3
        std::function<bool()> openConnectionDialog; // true when it closed confirmed
        std::function<void()> enableVisitStep; // Timer1
        std::function<void()> endApplication;
    };

    explicit TloginF(Services services, QWidget *parent = nullptr);
    ~TloginF() override;

    // Every way of closing passes here.
    void done(int result) override;

private:
    void OKButtonClick();
    void CancelButtonClick();
    void cxButton1Click();
    void FormClose();
    void endApplication();

    std::unique_ptr<Ui::TloginF> ui;
    Services m_services;
    bool m_endRequested = false;
};

} // namespace vintrak
