#pragma once

#include "shell/ConnectionSettingsFile.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TConnecting_F;
}

namespace vintrak {

class TYarvDM;

// The connection dialog: shows the settings file's values (or its design values when there
// is no file), writes what the user entered and tries it. Both buttons close it without a
// confirming result; saved values take effect at the next start.
class TConnecting_F final : public QDialog {
    Q_OBJECT
public:
    TConnecting_F(TYarvDM &dm, ConnectionSettingsFile settingsFile, QWidget *parent = nullptr);
    ~TConnecting_F() override;

private:
    void FormCreate();
    void cxButton1Click();
    ConnectionDialogValues enteredValues() const;

    std::unique_ptr<Ui::TConnecting_F> ui;
    TYarvDM &m_dm;
    ConnectionSettingsFile m_settingsFile;
};

} // namespace vintrak
