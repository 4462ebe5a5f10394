#include "lookup/PickupDialog.h"

#include "lookup/DialogPlacement.h"
#include "lookup/PickList.h"
#include "ui_PickupDialog.h"

namespace vintrak {

TPickupDialog::TPickupDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TPickupDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPickupDialog::~TPickupDialog() = default;

void TPickupDialog::setItems(const QStringList &items)
{
    m_ui->dxPickEdit1->clear();
    m_ui->dxPickEdit1->addItems(items);
    m_ui->dxPickEdit1->setCurrentIndex(-1);
}

QString TPickupDialog::chosenText() const
{
    return m_ui->dxPickEdit1->currentText();
}

QString pickFromList(QWidget *mainWindow, const QStringList &items)
{
    TPickupDialog dialog(mainWindow);
    dialog.setItems(items);
    centreOn(dialog, mainWindow);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenText() : QString();
}

QString PickFromSQLList(TYarvDM &dm, QWidget *mainWindow, const QString &sql)
{
    return pickFromList(mainWindow, SQLToStringList(dm, sql));
}

} // namespace vintrak
