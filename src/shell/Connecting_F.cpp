#include "shell/Connecting_F.h"

#include "data/YarvDM.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "shell/ConnectionCheck.h"
#include "ui_Connecting_F.h"

namespace vintrak {

TConnecting_F::TConnecting_F(
    TYarvDM &dm, ConnectionSettingsFile settingsFile, const QString &reason, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TConnecting_F>())
    , m_dm(dm)
    , m_settingsFile(std::move(settingsFile))
{
    ui->setupUi(this);
    connect(ui->cxButton1, &QPushButton::clicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { cxButton1Click(); }); });
    connect(ui->cxButton2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate(reason);
}

TConnecting_F::~TConnecting_F() = default;

void TConnecting_F::FormCreate(const QString &reason)
{
    ui->reason->setText(reason);
    ui->reason->setVisible(!reason.isEmpty());
    if (!m_settingsFile.exists())
        return;
    QStringList unreadable;
    const ConnectionDialogValues values = m_settingsFile.readForDialog(&unreadable);
    const ConnectionValues &c = values.connection;
    ui->password_zenvir->setText(c.password);
    ui->user_zenvir->setText(c.user);
    ui->host_zenvir->setText(c.server);
    ui->db_zenvir->setText(c.database);
    bool portIsNumber = false;
    if (const int port = c.port.toInt(&portIsNumber); portIsNumber)
        ui->port_zenvir->setValue(port);
    ui->scale_opdcard->setCurrentText(values.scaleOpdcard);
    ui->mode_opdcard->setCurrentText(values.modeOpdcard);
    ui->open_printserver->setChecked(false);
    ui->use_UTF8->setChecked(values.useUtf8);
    if (reason.isEmpty() && !unreadable.isEmpty()) {
        ui->reason->setText(UnreadableSettingsError(m_settingsFile.path(), unreadable).text());
        ui->reason->show();
    }
}

ConnectionDialogValues TConnecting_F::enteredValues() const
{
    // A paste brings blanks around a name, which the server would take as part of it and refuse
    // at every start. A password is taken as typed.
    return { { ui->host_zenvir->text().trimmed(), ui->db_zenvir->text().trimmed(),
                 ui->user_zenvir->text().trimmed(), ui->password_zenvir->text(),
                 QString::number(ui->port_zenvir->value()) },
        ui->use_UTF8->isChecked(), ui->scale_opdcard->currentText(), ui->mode_opdcard->currentText() };
}

void TConnecting_F::cxButton1Click()
{
    const ConnectionDialogValues values = enteredValues();
    m_settingsFile.write(values);
    ui->open_printserver->setChecked(false);
    CheckConnection_qiv(m_dm, m_settingsFile, values.connection);
    reject();
}

} // namespace vintrak
