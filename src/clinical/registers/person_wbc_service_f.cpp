/*
 * Newborn vaccine window and its lot popup. On the first show the window builds a NewbornRecord
 * from fan, fvn and fhn, loads lookups and rows, binds controls to the person, birth and service
 * datasets plus a grid of vaccine details, and enables saving only when the rows loaded. The popup
 * edits the current detail row of that same record, keeping the lot and expiry date it found at
 * showing so it can tell and undo changes. openNewbornRecord checks the registers before either
 * window appears.
 */
#include "clinical/registers/person_wbc_service_f.h"

#include "clinical/registers/PostpartumCare.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_person_wbc_service_f.h"
#include "ui_person_wbc_vaccine_detail_f.h"

#include <QMenu>
#include <QShowEvent>
#include <QTabBar>
#include <QTableView>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::datawidgets::GridColumn;
using platform::datawidgets::LookupSource;
using platform::datawidgets::runGuarded;

namespace {

    // Column index of lotno in the grid: row number is 0, vaccine 1, lot 2. Reordering the grid's
    // columns must move this too.
    constexpr int kLotColumn = 2;

} // namespace

Tperson_wbc_service_f::Tperson_wbc_service_f(
    TYarvDM &dm, UserQuestions &questions, PatientFinder findPatient, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("บันทึกข้อมูลวัคซีน บัญชี3"), parent)
    , ui(std::make_unique<Ui::Tperson_wbc_service_f>())
    , m_dm(dm)
    , m_findPatient(std::move(findPatient))
{
    ui->setupUi(this);
    for (auto *date :
        { ui->birthdate, ui->thyroid_screen_date, ui->thyroid_confirm_date, ui->thyroid_treatment_date })
        date->setDateOnly(true);
    ui->birthtime->setTimeOnly(true);
    ui->gravida->setRange(0, 10);
    ui->baby_no->setRange(0, 10);
    for (auto *spin :
        { ui->ga, ui->birth_weight, ui->body_length, ui->head_length, ui->apgar_score_1, ui->apgar_score_5 })
        spin->setRange(0, 99999);
    ui->labour_status->setItems(
        { { QStringLiteral("ปกติ"), QStringLiteral("Y") }, { QStringLiteral("ผิดปกติ"), QStringLiteral("N") } });
    ui->thyroid_result->setItems(
        { { QStringLiteral("ปกติ"), QStringLiteral("1") }, { QStringLiteral("ผิดปกติ"), QStringLiteral("2") },
            { QStringLiteral("ไม่ได้ตรวจ"), QStringLiteral("3") } },
        2);
    // The operation tab is disabled from the start.
    ui->detailTabs->setTabEnabled(ui->detailTabs->indexOf(ui->operTab), false);

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->motherSearchButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { searchParent(NewbornRecord::Parent::Mother); }); });
    connect(ui->fatherSearchButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { searchParent(NewbornRecord::Parent::Father); }); });
}

Tperson_wbc_service_f::~Tperson_wbc_service_f() = default;

void Tperson_wbc_service_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange lets the body run only on the first show, spontaneous or not.
    if (std::exchange(m_shown, true))
        return;
    runGuarded(this, [this] {
        m_record = std::make_unique<NewbornRecord>(m_dm, fan, fvn, fhn);
        m_record->loadLookups();
        // A refusal leaves the controls unbound and the record unloaded.
        if (const QString refusal = m_record->open(); !refusal.isEmpty()) {
            platform::datawidgets::showError(this, refusal);
            return;
        }
        bindControls();
        m_shownValues.take({ &m_record->person_cds, &m_record->person_labour_cds,
            &m_record->person_wbc_service_cds, &m_record->person_wbc_vaccine_detail_cds });
    });
    // Nothing loaded, nothing to store: the button would only repeat why.
    ui->saveButton->setEnabled(m_record && m_record->isLoaded());
}

void Tperson_wbc_service_f::bindControls()
{
    NewbornRecord &r = *m_record;
    const LookupSource vaccines { &r.wbc_vaccine_cds, QStringLiteral("wbc_vaccine_id"),
        QStringLiteral("wbc_vaccine_name") };
    const LookupSource doctors { &r.doctor_cds, QStringLiteral("code"), QStringLiteral("name") };
    const LookupSource hospitals { &r.hospcode_cds, QStringLiteral("hospcode"), QStringLiteral("name") };

    ui->body_weight->bindField(r.person_wbc_service_cds, QStringLiteral("body_weight"));
    ui->height->bindField(r.person_wbc_service_cds, QStringLiteral("height"));
    ui->service_head_length->bindField(r.person_wbc_service_cds, QStringLiteral("head_length"));

    // The lot column is read-only, so a lot reaches a detail only through the popup.
    m_grid = new platform::datawidgets::DatasetGridView(r.person_wbc_vaccine_detail_cds,
        { GridColumn::rowNumber(QStringLiteral("ลำดับ")),
            GridColumn::lookup(QStringLiteral("บริการ vaccine"), QStringLiteral("wbc_vaccine_id"), vaccines)
                .dropDown(),
            GridColumn::text(QStringLiteral("lotno"), QStringLiteral("vaccine_lotno")).readOnly(),
            GridColumn::text(QStringLiteral("วันหมดอายุ"), QStringLiteral("vaccine_expire_date")),
            GridColumn::lookup(QStringLiteral("เจ้าหน้าที่"), QStringLiteral("doctor_code"), doctors)
                .dropDown() },
        ui->vaccineTab);
    m_grid->setObjectName(QStringLiteral("vaccineGrid"));
    m_grid->setAppendAllowed(true);
    ui->vaccineGridLayout->addWidget(m_grid);
    m_grid->followInTabOrder(ui->detailTabs->tabBar());
    // The lot cell's button: activating the cell opens the lot popup.
    connect(m_grid->tableView(), &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (index.column() == kLotColumn)
            runGuarded(this, [this] { openLotPopup(false); });
    });
    m_menu = new QMenu(this);
    QAction *add = m_menu->addAction(QStringLiteral("เพิ่มข้อมูล"));
    // The menu's action appends a new detail before the popup; with no vaccine yet, the popup does
    // not open and the new row waits in the grid.
    connect(add, &QAction::triggered, this, [this] { runGuarded(this, [this] { openLotPopup(true); }); });
    m_grid->tableView()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->tableView(), &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_menu->popup(m_grid->tableView()->viewport()->mapToGlobal(at)); });

    ClientDataset &person = r.person_cds;
    ui->mother_name->bindField(person, QStringLiteral("mother_name"));
    ui->father_name->bindField(person, QStringLiteral("father_name"));
    ui->birthdate->bindField(person, QStringLiteral("birthdate"));
    ui->birthtime->bindField(person, QStringLiteral("birthtime"));

    ClientDataset &labour = r.person_labour_cds;
    // Each box gets its lookup and is bound to the birth-row column named like its objectName; the
    // hospital list serves two boxes.
    const struct {
        platform::datawidgets::DbLookupComboBox *box;
        LookupSource source;
    } lookups[] = {
        { ui->person_labour_place_id,
            { &r.person_labour_place_cds, QStringLiteral("person_labor_place_id"),
                QStringLiteral("person_labour_place_name") } },
        { ui->labour_hospcode, hospitals },
        { ui->person_labour_type_id,
            { &r.person_labour_type_cds, QStringLiteral("person_labour_type_id"),
                QStringLiteral("person_labour_type_name") } },
        { ui->person_labour_doctor_type_id,
            { &r.person_labour_doctor_type_cds, QStringLiteral("person_labour_doctor_type_id"),
                QStringLiteral("person_labour_doctor_type_name") } },
        { ui->person_labour_birth_no_id,
            { &r.person_labour_birth_no_cds, QStringLiteral("person_labour_birth_no_id"),
                QStringLiteral("person_labour_birth_no_name") } },
        { ui->labor_ba_id,
            { &r.labor_ba_cds, QStringLiteral("labor_ba_id"), QStringLiteral("labor_ba_name") } },
        { ui->thalassaemia_wife_location_type_id,
            { &r.thalassaemia_location_type_cds, QStringLiteral("thalassaemia_location_type_id"),
                QStringLiteral("thalassaemia_location_type_name") } },
        { ui->thyroid_test_hospcode, hospitals },
    };
    for (const auto &lookup : lookups) {
        lookup.box->setLookup(lookup.source);
        lookup.box->bindField(labour, lookup.box->objectName());
    }
    for (auto *spin : { ui->gravida, ui->baby_no, ui->ga, ui->birth_weight, ui->body_length, ui->head_length,
             ui->apgar_score_1, ui->apgar_score_5 })
        spin->bindField(labour, spin->objectName());
    for (auto *box :
        { ui->has_asphyxia, ui->has_vitk, ui->thyroid_screen, ui->thyroid_confirm, ui->thyroid_treatment }) {
        box->setValues(QStringLiteral("Y"), QStringLiteral("N"));
        box->bindField(labour, box->objectName());
    }
    for (auto *date : { ui->thyroid_screen_date, ui->thyroid_confirm_date, ui->thyroid_treatment_date })
        date->bindField(labour, date->objectName());
    ui->labour_status->bindField(labour, QStringLiteral("labour_status"));
    ui->thyroid_result->bindField(labour, QStringLiteral("thyroid_result"));
    ui->tsh_result->bindField(labour, QStringLiteral("tsh_result"));
    ui->remark->bindField(labour, QStringLiteral("remark"));
}

void Tperson_wbc_service_f::searchParent(NewbornRecord::Parent parent)
{
    // Only the mother search runs the patient finder, which fills TempHNEdit first; the father
    // search uses whatever hn is typed there. The returned name is not used here.
    if (parent == NewbornRecord::Parent::Mother && m_findPatient)
        m_findPatient(ui->TempHNEdit);
    if (m_record)
        m_record->fillParent(parent, ui->TempHNEdit->text().trimmed());
}

void Tperson_wbc_service_f::openLotPopup(bool newDetail)
{
    // Nothing happens before the record has loaded its rows.
    if (!m_record || !m_record->isLoaded())
        return;
    ClientDataset &details = m_record->person_wbc_vaccine_detail_cds;
    if (newDetail)
        details.append();
    else if (details.isEmpty())
        return;
    // The lots are those of the detail's vaccine: a detail without one has none to offer,
    // and a new detail waits in the grid for its vaccine.
    const QString vaccineId = details.value(QStringLiteral("wbc_vaccine_id")).toString();
    if (vaccineId.isEmpty())
        return;
    // The detail goes into editing before the popup, so the popup's lot and expiry land in the
    // edit buffer.
    if (details.state() == ClientDataset::State::Browse)
        details.edit();
    Tperson_wbc_vaccine_detail_f popup(*m_record, questions(), this);
    popup.fwbc_vaccine_id = vaccineId;
    popup.fperson_wbc_vaccine_detail_id
        = details.value(QStringLiteral("person_wbc_vaccine_detail_id")).toString();
    popup.exec();
}

// A failed save shows its message and keeps the window open with everything pending.
void Tperson_wbc_service_f::saveClick()
{
    if (!m_record)
        return;
    const SaveResult result = m_record->save();
    if (!result.ok()) {
        platform::datawidgets::showError(this, result.message());
        return;
    }
    accept();
}

Tperson_wbc_vaccine_detail_f::Tperson_wbc_vaccine_detail_f(
    NewbornRecord &record, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("Lot no."), parent)
    , ui(std::make_unique<Ui::Tperson_wbc_vaccine_detail_f>())
    , m_record(record)
{
    ui->setupUi(this);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    // Delete acts on the record's current lot at once, without closing the popup.
    connect(ui->deleteButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { m_record.removeLot(); }); });
}

Tperson_wbc_vaccine_detail_f::~Tperson_wbc_vaccine_detail_f() = default;

void Tperson_wbc_vaccine_detail_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (std::exchange(m_shown, true))
        return;
    // Taken before the lots load and the combo is bound, so it holds the detail as the popup found
    // it.
    m_lotOnShowing = shownLot();
    runGuarded(this, [this] {
        const QString name = m_record.vaccineName(fwbc_vaccine_id);
        ui->vaccineName->setText(name);
        m_record.loadLots(m_record.vaccineGroup(name));
        ui->vaccine_lotno->setLookup(
            { &m_record.vaccine_lot_cds, QStringLiteral("vaccine_lot"), QStringLiteral("vaccine_lot") });
        ui->vaccine_lotno->bindField(m_record.person_wbc_vaccine_detail_cds, QStringLiteral("vaccine_lotno"));
        connect(ui->vaccine_lotno, &platform::datawidgets::DbLookupComboBox::keyValueChanged, this,
            [this] { runGuarded(this, [this] { lotChosen(); }); });
    });
}

void Tperson_wbc_vaccine_detail_f::saveClick()
{
    ClientDataset &details = m_record.person_wbc_vaccine_detail_cds;
    // Posts the detail, then renews the snapshot so the accepted popup reports no unsaved change.
    if (details.state() != ClientDataset::State::Browse)
        details.post();
    m_lotOnShowing = shownLot();
    accept();
}

// An empty list when the details are closed or empty, so such a popup never counts as changed by
// itself.
QVariantList Tperson_wbc_vaccine_detail_f::shownLot() const
{
    const ClientDataset &details = m_record.person_wbc_vaccine_detail_cds;
    if (!details.isActive() || details.isEmpty())
        return {};
    return { details.value(QStringLiteral("vaccine_lotno")),
        details.value(QStringLiteral("vaccine_expire_date")) };
}

bool Tperson_wbc_vaccine_detail_f::hasUnsavedChanges() const
{
    // Before the first show there is no snapshot, so nothing counts as changed.
    return m_shown && shownLot() != m_lotOnShowing;
}

void Tperson_wbc_vaccine_detail_f::discardChanges()
{
    ClientDataset &details = m_record.person_wbc_vaccine_detail_cds;
    // Size 2 means the snapshot was taken with a detail row; otherwise there is nothing to put
    // back.
    if (m_lotOnShowing.size() != 2 || details.isEmpty())
        return;
    // Restores the lot and expiry date from the snapshot and leaves the detail in editing, not
    // posted.
    if (details.state() == ClientDataset::State::Browse)
        details.edit();
    details.setValue(QStringLiteral("vaccine_lotno"), m_lotOnShowing.at(0));
    details.setValue(QStringLiteral("vaccine_expire_date"), m_lotOnShowing.at(1));
}

void Tperson_wbc_vaccine_detail_f::lotChosen()
{
    // A cleared combo gives a null key, which changes nothing.
    const QVariant lot = ui->vaccine_lotno->keyValue();
    if (!lot.isNull())
        m_record.lotChosen(ui->vaccineName->text(), lot.toString());
}

void openNewbornRecord(
    TYarvDM &dm, UserQuestions &questions, const PatientFinder &findPatient, QWidget *parent)
{
    const SessionState &session = dm.session();
    // The newborn is resolved from the session's hn and admission number; a refusal is shown
    // instead of the window.
    const NewbornAdmission newborn = findNewborn(dm, session.hn, session.an);
    if (!newborn.refusal.isEmpty()) {
        platform::datawidgets::showError(parent, newborn.refusal);
        return;
    }
    Tperson_wbc_service_f window(dm, questions, findPatient, parent);
    window.fan = newborn.an;
    window.fvn = newborn.vn;
    window.fhn = newborn.hn;
    window.exec();
}

} // namespace vintrak
