/*
 * The switch dialog makes one group box and check box per feature switch at construction, each
 * partially checked until read. Its first showing reads every switch through the data module, and
 * a switch that could not be read has its box disabled. Saving compares each box with what was
 * read, writes only the values that differ, then accepts; cxButton1 rejects without writing.
 */
#include "shell/system_setting_f.h"

#include "data/SettingsRows.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "shell/FeatureSwitches.h"
#include "ui_system_setting_f.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace vintrak {

Tsystem_setting_f::Tsystem_setting_f(TYarvDM &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tsystem_setting_f>())
    , m_dm(dm)
{
    ui->setupUi(this);
    for (const FeatureSwitch &featureSwitch : featureSwitches()) {
        auto *group = new QGroupBox(featureSwitch.groupCaption, ui->switchBoxes);
        auto *box = new QCheckBox(group);
        box->setObjectName(featureSwitch.settingsRow);
        // Set before the stateChanged connection, so this partial state takes no caption or
        // colour.
        box->setCheckState(Qt::PartiallyChecked); // not read yet
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(box);
        ui->switchBoxesLayout->addWidget(group);
        // FormShow's setChecked also fires this, so caption and colour follow the stored value as
        // well as later clicks.
        connect(box, &QCheckBox::stateChanged, this, [box] { showBoxState(box); });
        m_boxes.append({ &featureSwitch, box, std::nullopt });
    }
    connect(ui->cxButton2, &QPushButton::clicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { cxButton2Click(); }); });
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
}

Tsystem_setting_f::~Tsystem_setting_f() = default;

void Tsystem_setting_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag, so switches are read only at the first showing.
    if (!std::exchange(m_shown, true))
        platform::datawidgets::runGuarded(this, [this] { FormShow(); });
}

void Tsystem_setting_f::FormShow()
{
    for (SwitchBox &shown : m_boxes) {
        shown.read = readSwitch(m_dm, *shown.featureSwitch);
        if (!shown.read) {
            shown.box->setEnabled(false);
            continue;
        }
        // Without tristate, clicks cannot cycle the box back to the partial "not read" state.
        shown.box->setTristate(false);
        // Only an exact "Y" ticks the box; any other stored value shows unticked.
        shown.box->setChecked(*shown.read == u"Y");
    }
}

void Tsystem_setting_f::showBoxState(QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        box->setText(QStringLiteral("เปิดใช่งาน"));
        box->setStyleSheet(QString());
        break;
    case Qt::Unchecked:
        box->setText(QStringLiteral("ปิดใช่งาน"));
        box->setStyleSheet(QStringLiteral("color: red;"));
        break;
    case Qt::PartiallyChecked:
        break;
    }
}

void Tsystem_setting_f::cxButton2Click()
{
    for (const auto &[featureSwitch, box, read] : m_boxes) {
        // Boxes with no read value are skipped, so an unreadable switch is never written.
        if (!read)
            continue;
        // A stored "y" shows unticked and is stored as the switch's off value.
        const QString value = switchValue(*featureSwitch, box->isChecked());
        if (value != *read)
            SetSysVar(m_dm, featureSwitch->settingsRow, value);
    }
    accept();
}

} // namespace vintrak
