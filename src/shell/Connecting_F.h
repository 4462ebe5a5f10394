#pragma once

#include "shell/ConnectionSettingsFile.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TConnecting_F;
}

namespace vintrak {

class TYarvDM;

// The connection dialog: shows the settings file's values that can be read (its design
// values when there is no file), with the reason it was opened above them, writes what the
// user entered and tries it. Values that connect are used from then on. Both buttons close
// it without a confirming result.
class TConnecting_F final : public QDialog {
    Q_OBJECT
public:
    // `reason`: why the program cannot go on with the file as it is; empty when the user
    // asked for the dialog. Values of the file that cannot be read are named there too.
    TConnecting_F(TYarvDM &dm, ConnectionSettingsFile settingsFile, const QString &reason = {},
        QWidget *parent = nullptr);
    ~TConnecting_F() override;

private:
    void FormCreate(const QString &reason);
    void cxButton1Click();
    ConnectionDialogValues enteredValues() const;

    std::unique_ptr<Ui::TConnecting_F> ui;
    TYarvDM &m_dm;
    ConnectionSettingsFile m_settingsFile;
};

} // namespace vintrak
