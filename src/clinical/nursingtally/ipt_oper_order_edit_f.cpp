/*
 * Lets a nurse pick a date and a ward, load that ward's tally through NursingTally, type the
 * counts of the three shifts into a grid and store them. The ward box reads its names from
 * m_wards, which is filled from wardList on the first show. Each button handler runs inside
 * runGuarded. Loading first offers to store counts still unsaved, then snapshots the loaded counts
 * in m_shownValues, against which hasUnsavedChanges compares.
 */
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"

#include "clinical/nursingtally/ipt_oper_setting_f.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/format/Clock.h"
#include "ui_ipt_oper_order_edit_f.h"

#include <utility>

namespace vintrak {

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

namespace {

    // The columns the user does not type into.
    QColor skyBlue(const platform::dataset::RecordRef &)
    {
        // The record is not looked at: every row of a read-only column gets the same colour.
        return QColor(166, 202, 240);
    }

} // namespace

Tipt_oper_order_edit_f::Tipt_oper_order_edit_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("ระบบบันทึกกิจกรรมผู้ป่วยใน (manul)"), parent)
    , ui(std::make_unique<Ui::Tipt_oper_order_edit_f>())
    , m_dm(dm)
    , m_tally(dm)
{
    ui->setupUi(this);
    ui->dateEdit->setDateOnly(true);
    // Starts at today's date from the data module's clock, at midnight, since the box holds a date
    // only.
    ui->dateEdit->setValue(QDateTime(m_dm.clock().now().date(), QTime(0, 0)));
    // The box keeps the `ward` key and shows `name`; m_wards stays empty until the first show.
    ui->wardBox->setLookup({ &m_wards, QStringLiteral("ward"), QStringLiteral("name") });

    // The grid stays bound to the same orders dataset across loads; only count_1 to count_3
    // (night, morning and afternoon shift) are typed, and the total is recomputed when the row is
    // posted.
    m_grid = new platform::datawidgets::DatasetGridView(m_tally.orders(),
        { GridColumn::text(QStringLiteral("ID"), QStringLiteral("ipt_oper_code"))
                .readOnly()
                .colouredBy(skyBlue),
            GridColumn::text(QStringLiteral("กิจกรรม"), QStringLiteral("ipt_oper_name"))
                .readOnly()
                .colouredBy(skyBlue),
            GridColumn::text(QStringLiteral("เวรดึก"), QStringLiteral("count_1")),
            GridColumn::text(QStringLiteral("เวรเช้า"), QStringLiteral("count_2")),
            GridColumn::text(QStringLiteral("เวรบ่าย"), QStringLiteral("count_3")),
            GridColumn::text(QStringLiteral("รวมทั้งสิ้น"), QStringLiteral("total"))
                .readOnly()
                .colouredBy(skyBlue) },
        ui->gridPlace);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setNavigatorVisible(false);
    ui->gridLayout->addWidget(m_grid);

    // Wraps a member handler in runGuarded and connects it to the button's click; cancel below is
    // connected to reject directly.
    const auto onClick = [this](QPushButton *button, void (Tipt_oper_order_edit_f::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->settingButton, &Tipt_oper_order_edit_f::settingClick);
    onClick(ui->loadButton, &Tipt_oper_order_edit_f::loadClick);
    onClick(ui->saveButton, &Tipt_oper_order_edit_f::saveClick);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tipt_oper_order_edit_f::~Tipt_oper_order_edit_f() = default;

void Tipt_oper_order_edit_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag and sets it, so the ward list is read on the first show
    // only.
    if (!std::exchange(m_shown, true))
        runGuarded(this, [this] { m_wards.open(wardList(m_dm)); });
}

void Tipt_oper_order_edit_f::settingClick()
{
    // Modal; catalogue changes reach a ward's tally only when a head for a date is first created
    // by load.
    Tipt_oper_setting_f catalogue(m_dm, this);
    catalogue.exec();
}

void Tipt_oper_order_edit_f::loadClick()
{
    // A head needs its ward and its day: without them it would be stored for no ward.
    const QVariant day = ui->dateEdit->value();
    const QString ward = ui->wardBox->keyValue().toString();
    if (day.isNull() || ward.isEmpty())
        return;
    // The save counts as done only when it ran through and no change of the count rows is left
    // pending; when false comes back, the typed counts stay and nothing is loaded.
    const bool stored = mayReplaceUnsavedWork([this] {
        return runGuarded(this, [this] { m_tally.save(); }) && m_tally.orders().changeCount() == 0;
    });
    if (!stored)
        return;
    m_tally.discard(); // what the nurse let go; nothing after a save
    m_tally.load(day.toDateTime().date(), ward);
    // Snapshots the fresh rows, so that only typing after this load counts as unsaved.
    m_shownValues.take({ &m_tally.orders() });
}

void Tipt_oper_order_edit_f::saveClick()
{
    // A refused save raises DataError here, so the message, close and accept are skipped and the
    // window stays open with the counts pending; saveChanges reaches this too.
    m_tally.save();
    m_dm.messages().showMessage(QStringLiteral("บันทึกเสร็จแล้ว ! "));
    m_tally.close();
    accept();
}

} // namespace vintrak
