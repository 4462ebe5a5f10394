/*
 * Lays out the anonymous-clinic counselling page and binds each control to the row that
 * AnonymousClinicTab holds. The radio groups get their captions from kChoices and store each
 * caption's position. Saving and closing are forwarded to the owner as signals. showRecord fills
 * the printer list before asking the tab to show the visit.
 */
#include "clinical/recordtabs/AnonymousClinicPage.h"

#include "clinical/recordtabs/AnonymousClinicTab.h"
#include "ui_AnonymousClinicPage.h"

namespace vintrak {

using platform::datawidgets::DbRadioGroup;

namespace {

    struct Choices {
        const char *group;
        const char *field;
        QList<const char *> captions; // stored as "0", "1", ... in this order
    };

    const Choices kChoices[] = {
        { "purposeTestGroup", "purpose_test",
            { "ตรวจสุขภาพทั่วไป", "มาฝากครรภ์", "วางแผนแต่งงาน/มีลูก", "แพทย์ส่งปรึกษา", "เตรียมผ่าตัด", "คู่สมรสติดเชื้อ/ป่วย",
                "สงสัยว่าตนจะติดเชื้อ", "อื่นๆ" } },
        { "riskTestGroup", "risk_test", { "ปฏิเสธ Risk", "Hight Risk", "Low Risk", "ไม่แน่ใจ" } },
        { "decisionTestGroup", "decision_test", { "ตรวจ", "ไม่ตรวจ", "ผู้รับบริการยังไม่แน่ใจ" } },
        { "nowGroup", "now", { "ขอผลด่วน", "ไม่ด่วน" } },
        { "bloodMoreGroup", "blood_more", { "ไม่มี", "มี ระบุ" } },
    };

} // namespace

AnonymousClinicPage::AnonymousClinicPage(AnonymousClinicTab &tab, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , ui(std::make_unique<Ui::AnonymousClinicPage>())
{
    ui->setupUi(this);
    auto &row = tab.dataset();
    for (const Choices &choices : kChoices) {
        QList<DbRadioGroup::Item> items;
        for (const char *caption : choices.captions)
            items.append({ QString::fromUtf8(caption), QString::number(items.size()) });
        // The group's object name must match; there is no check for a missing child.
        auto *group = findChild<DbRadioGroup *>(QLatin1String(choices.group));
        // More than two captions take two columns: the eight purpose_test captions fill two
        // columns, the two now captions one.
        group->setItems(items, choices.captions.size() > 2 ? 2 : 1);
        group->bindField(row, QString::fromLatin1(choices.field));
    }
    ui->vnBox->bindField(row, QStringLiteral("vn"));
    ui->codeCnBox->bindField(row, QStringLiteral("code_cn"));
    ui->hnBox->bindField(row, QStringLiteral("hn"));
    ui->screenDateBox->setDateOnly(true);
    ui->screenDateBox->bindField(row, QStringLiteral("screen_date"));
    // The box stores loginname and shows the matching name from the tab's staff list.
    ui->staffBox->setLookup({ &tab.staffList(), QStringLiteral("loginname"), QStringLiteral("name") });
    ui->staffBox->bindField(row, QStringLiteral("staff"));
    ui->purposeTestNoteBox->bindField(row, QStringLiteral("purpose_test_note"));
    ui->riskTestNoteBox->bindField(row, QStringLiteral("risk_test_note"));
    ui->nowDateBox->setDateOnly(true);
    ui->nowDateBox->bindField(row, QStringLiteral("now_date"));
    ui->nowTimeBox->setTimeOnly(true);
    ui->nowTimeBox->bindField(row, QStringLiteral("now_time"));
    ui->bloodNoteBox->bindField(row, QStringLiteral("blood_note"));

    connect(ui->cxButton6, &QPushButton::clicked, this, &AnonymousClinicPage::saveClicked);
    connect(ui->cxButton1, &QPushButton::clicked, this, &AnonymousClinicPage::closeClicked);
}

AnonymousClinicPage::~AnonymousClinicPage() = default;

void AnonymousClinicPage::showRecord(const QStringList &printers)
{
    ui->printerComboBox->clear();
    ui->printerComboBox->addItems(printers);
    // With no printers, index -1 selects nothing, so printerName() returns an empty string.
    ui->printerComboBox->setCurrentIndex(printers.isEmpty() ? -1 : 0);
    // Runs after the printer list is filled; the tab returns the patient's name for the label.
    const AnonymousClinicTab::Shown shown = m_tab.show();
    ui->ptname_text->setText(shown.patientName);
}

bool AnonymousClinicPage::printRequested() const
{
    return ui->check_print->isChecked();
}

QString AnonymousClinicPage::printerName() const
{
    return ui->printerComboBox->currentText();
}

} // namespace vintrak
