#include "lookup/vn_stat_log_f.h"

#include "data/AccessRights.h"
#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/VNSelectForm.h"
#include "lookup/VisitSnapshots.h"
#include "platform/dataset/PacketFile.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_vn_stat_log_f.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;
    using platform::dataset::FieldDef;
    using platform::dataset::FieldKind;
    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;

    const QString kConfirmRestore = QStringLiteral("ยืนยันการนำเข้าฐานหลัก  !!");
    const QString kConfirmUpdate = QStringLiteral("Update Dataset ?");
    const QString kUndoLogError = QStringLiteral("Error occur while save undo log : ");
    const QString kUpdateDone = QStringLiteral("Update Done.");
    const QString kRestoreDone = QStringLiteral("done..");
    const QString kNoSnapshot = QStringLiteral("Choose a snapshot in the log list first.");
    const QString kSearchIcodeName = QStringLiteral("search icode name");
    const QString kSaveToCds = QStringLiteral("Save to CDS");
    constexpr auto kLoaderDelay = std::chrono::milliseconds(500);

    const QStringList kOvstdiagColumns { "ovst_diag_id", "vn", "icd10", "hn", "vstdate", "vsttime",
        "diagtype", "icd103", "hcode", "doctor", "episode", "ext_code", "hos_guid", "dep_flag",
        "ovst_oper_type", "staff", "dx_guid", "lock_dx", "dx_code_note", "ovstdiag_severe_type_id",
        "diag_no" };

    QList<GridColumn> textColumns(const QStringList &fields, bool readOnly)
    {
        QList<GridColumn> columns;
        for (const QString &field : fields) {
            GridColumn column = GridColumn::text(field, field);
            if (readOnly || field == QStringLiteral("hos_guid"))
                column.readOnly();
            columns << column;
        }
        return columns;
    }

    QStringList fieldNames(const ClientDataset &rows)
    {
        QStringList names;
        for (const FieldDef &field : rows.fields())
            names << field.name;
        return names;
    }

    // The grid of a panel, replacing the one it held.
    DatasetGridView *placeGrid(QWidget *panel, ClientDataset &rows, const QList<GridColumn> &columns,
        const QString &name, bool readOnly)
    {
        if (auto *old = panel->findChild<DatasetGridView *>(name, Qt::FindDirectChildrenOnly))
            delete old;
        auto *grid = new DatasetGridView(rows, columns, panel);
        grid->setObjectName(name);
        grid->setNavigatorVisible(false);
        if (readOnly)
            grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        panel->layout()->addWidget(grid);
        return grid;
    }

    GridColumn snapshotColumn(const FieldDef &field)
    {
        switch (field.kind) {
        case FieldKind::Boolean:
            return GridColumn::check(field.name, field.name, true, false).readOnly();
        case FieldKind::Blob:
            return GridColumn::picture(field.name, field.name);
        default:
            return GridColumn::text(field.name, field.name).readOnly();
        }
    }

    // The width a field's column takes by its display width, then kept between 30 and 100
    // for the very wide ones, so that every snapshot column fits the screen.
    int snapshotColumnWidth(const FieldDef &field, int charWidth)
    {
        const int characters = field.size > 0 ? field.size : 10;
        const int width = characters * charWidth + 4;
        if (width > 200)
            return 100;
        return std::max(width, 30);
    }

} // namespace

Tvn_stat_log_f::Tvn_stat_log_f(const LookupServices &services, UserQuestions &questions, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_questions(questions)
    , m_ui(std::make_unique<Ui::Tvn_stat_log_f>())
{
    m_ui->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    chooseFolder = [this](const QString &defaultFolder) {
        return QFileDialog::getExistingDirectory(this, kSaveToCds, defaultFolder);
    };

    m_logGrid = placeGrid(m_ui->logPanel, logCds,
        { GridColumn::text(QStringLiteral("table"), QStringLiteral("table_name")).readOnly(),
            GridColumn::text(QStringLiteral("log_datetime"), QStringLiteral("log_datetime")).readOnly(),
            GridColumn::text(QStringLiteral("computer"), QStringLiteral("computer_name")).readOnly(),
            GridColumn::text(QStringLiteral("login"), QStringLiteral("login_name")).readOnly() },
        QStringLiteral("logGrid"), true);
    connect(m_logGrid->tableView(), &QTableView::clicked, this,
        [this](const QModelIndex &index) { guarded([this, index] { chooseLogRow(index.row()); }); });

    m_snapshotGrid = placeGrid(m_ui->snapshotPanel, snapshotCds, {}, QStringLiteral("snapshotGrid"), true);

    QStringList chargeFields { "hos_guid", "vn", "hn", "an" };
    for (const QString &field : chargeRestore().fields) {
        if (!chargeFields.contains(field))
            chargeFields << field;
    }
    const auto chargesGridIn = [&](QWidget *panel, ClientDataset &rows, const QString &name) {
        DatasetGridView *grid = placeGrid(panel, rows, textColumns(chargeFields, false), name, false);
        grid->addFooterSummary(DatasetGridView::Summary::Sum, QStringLiteral("sum_price"));
        grid->addFooterSummary(DatasetGridView::Summary::Count, QStringLiteral("hos_guid"));
        return grid;
    };
    m_chargesByVnGrid
        = chargesGridIn(m_ui->opitemrece_by_vnPanel, opitemreceByVnCds, QStringLiteral("chargesByVnGrid"));
    m_chargesByAnGrid
        = chargesGridIn(m_ui->opitemrece_by_anPanel, opitemreceByAnCds, QStringLiteral("chargesByAnGrid"));
    placeGrid(m_ui->ovstPanel, ovstCds,
        textColumns(QStringList { "hos_guid", "hn" } + visitRestore().fields, true),
        QStringLiteral("ovstGrid"), true);
    placeGrid(m_ui->ovstdiagPanel, ovstdiagCds, textColumns(kOvstdiagColumns, true),
        QStringLiteral("ovstdiagGrid"), true);
    m_opdscreenGrid
        = placeGrid(m_ui->opdscreenPanel, opdscreenCds, {}, QStringLiteral("opdscreenGrid"), true);
    m_ui->currentTables->setCurrentWidget(m_ui->opdscreen);

    // The menus.
    const auto action = [this](QMenu *menu, const QString &text, std::function<void()> command) {
        connect(menu->addAction(text), &QAction::triggered, this, [this, command] { guarded(command); });
    };
    auto *snapshotMenu = new QMenu(this);
    snapshotMenu->setObjectName(QStringLiteral("snapshotMenu"));
    action(snapshotMenu, kSearchIcodeName, [this] { searchIcodeName(snapshotCds); });
    action(
        snapshotMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece"), [this] { restoreAllCharges(); });
    action(snapshotMenu, kSaveToCds, [this] { saveSnapshotToCds(); });
    action(snapshotMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece เฉพาะ Record นี้"),
        [this] { restoreCurrentCharge(); });
    action(snapshotMenu, QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง ovst"), [this] { restoreVisit(); });
    for (const bool byAdmission : { false, true }) {
        auto *menu = new QMenu(this);
        menu->setObjectName(
            byAdmission ? QStringLiteral("chargesByAnMenu") : QStringLiteral("chargesByVnMenu"));
        ClientDataset &rows = byAdmission ? opitemreceByAnCds : opitemreceByVnCds;
        action(menu, kSearchIcodeName, [this, &rows] { searchIcodeName(rows); });
        action(menu, kSaveToCds, [this, byAdmission] { saveChargesToCds(byAdmission); });
        QTableView *table = chargesGrid(byAdmission)->tableView();
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, this,
            [menu, table](const QPoint &at) { menu->popup(table->viewport()->mapToGlobal(at)); });
    }
    m_ui->snapshotPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->snapshotPanel, &QWidget::customContextMenuRequested, this,
        [this, snapshotMenu](
            const QPoint &at) { snapshotMenu->popup(m_ui->snapshotPanel->mapToGlobal(at)); });

    connect(m_ui->cxButton3, &QPushButton::clicked, this,
        [this] { guarded([this] { choosePatientAndVisit(); }); });
    m_ui->hn_select->installEventFilter(this);
    connect(m_ui->opitemrece_by_vn_update, &QPushButton::clicked, this,
        [this] { guarded([this] { updateCharges(false); }); });
    connect(m_ui->opitemrece_by_an_update, &QPushButton::clicked, this,
        [this] { guarded([this] { updateCharges(true); }); });
    connect(m_ui->opitemrece_by_vn_refresh, &QPushButton::clicked, this, &Tvn_stat_log_f::startLoader);
    connect(m_ui->opitemrece_by_an_refresh, &QPushButton::clicked, this, &Tvn_stat_log_f::startLoader);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
}

Tvn_stat_log_f::~Tvn_stat_log_f()
{
    if (m_loader)
        m_services.scheduler.cancel(*m_loader);
}

platform::datawidgets::DatasetGridView *Tvn_stat_log_f::chargesGrid(bool byAdmission) const
{
    return byAdmission ? m_chargesByAnGrid : m_chargesByVnGrid;
}

void Tvn_stat_log_f::guarded(const std::function<void()> &handler)
{
    platform::datawidgets::runGuarded(this, handler);
}

bool Tvn_stat_log_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->hn_select
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                guarded([this] { choosePatientAndVisit(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tvn_stat_log_f::choosePatientAndVisit()
{
    TYarvDM &dm = m_services.dm;
    m_ui->vn_select->clear();
    ShowPatientSearchFor(m_services, m_ui->hn_select);
    const QString hn = m_ui->hn_select->text();
    if (PatientExists(dm, hn)) {
        m_ui->ptname->setText(
            dm.GetSQLValue(QStringLiteral("select concat(ifnull(pname, \"\"), ifnull(fname, \"\"), \" \","
                                          " ifnull(lname, \"\")) from patient where hn = ?"),
                  { hn })
                .toString());
        m_ui->hn_select->setFocus();
        TVNSelectForm chooser(dm, this);
        chooser.fHN_ = hn;
        chooser.exec();
        m_ui->vn_select->setText(chooser.fVN_.trimmed());
    }
    const QString vn = m_ui->vn_select->text();
    if (vn.isEmpty())
        return;
    m_ui->an_select->setText(
        dm.GetSQLValue(QStringLiteral("select an from ovst where vn = ?"), { vn }).toString());
    startLoader();
}

void Tvn_stat_log_f::startLoader()
{
    if (m_loader)
        m_services.scheduler.cancel(*m_loader);
    m_loader = m_services.scheduler.schedule(kLoaderDelay, [this] {
        m_loader.reset();
        guarded([this] { load(); });
    });
}

void Tvn_stat_log_f::load()
{
    for (ClientDataset *rows :
        { &snapshotCds, &opitemreceByVnCds, &opitemreceByAnCds, &ovstCds, &ovstdiagCds, &opdscreenCds })
        rows->close();
    VisitTables tables = loadVisitTables(m_services.dm, m_ui->vn_select->text(), m_ui->an_select->text());
    logCds.close();
    logCds.open(tables.log);
    opitemreceByVnCds.open(tables.chargesByVn);
    if (tables.chargesByAn)
        opitemreceByAnCds.open(*tables.chargesByAn);
    ovstCds.open(tables.ovst);
    ovstdiagCds.open(tables.ovstdiag);
    opdscreenCds.open(tables.opdscreen);
    m_opdscreenGrid = placeGrid(m_ui->opdscreenPanel, opdscreenCds,
        textColumns(fieldNames(opdscreenCds), true), QStringLiteral("opdscreenGrid"), true);
}

void Tvn_stat_log_f::chooseLogRow(int row)
{
    if (!logCds.isActive() || row < 0 || row >= logCds.recordCount())
        return;
    logCds.setRecNo(row + 1);
    snapshotCds.close();
    m_snapshotTable = logCds.value(QStringLiteral("table_name")).toString();
    m_snapshotTime = logCds.value(QStringLiteral("log_datetime")).toDateTime();
    snapshotCds.open(readSnapshot(logCds.value(QStringLiteral("table_xml")).toString()));
    if (snapshotCds.isEmpty())
        return;
    rebuildSnapshotGrid();
    const QString tab = snapshotTab(m_snapshotTable, !m_ui->an_select->text().isEmpty());
    if (auto *page = m_ui->currentTables->findChild<QWidget *>(tab))
        m_ui->currentTables->setCurrentWidget(page);
}

void Tvn_stat_log_f::rebuildSnapshotGrid()
{
    QList<GridColumn> columns;
    for (const FieldDef &field : snapshotCds.fields())
        columns << snapshotColumn(field);
    m_snapshotGrid
        = placeGrid(m_ui->snapshotPanel, snapshotCds, columns, QStringLiteral("snapshotGrid"), true);
    QTableView *table = m_snapshotGrid->tableView();
    table->verticalHeader()->setVisible(true);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    const int charWidth = table->fontMetrics().averageCharWidth();
    for (int column = 0; column < snapshotCds.fieldCount(); ++column)
        table->setColumnWidth(column, snapshotColumnWidth(snapshotCds.field(column), charWidth));
}

void Tvn_stat_log_f::searchIcodeName(ClientDataset &rows)
{
    if (!rows.isActive() || rows.isEmpty() || rows.fieldIndex(QStringLiteral("icode")) < 0)
        return;
    const QString icode = rows.value(QStringLiteral("icode")).toString();
    if (icode.isEmpty())
        return;
    m_services.dm.messages().showMessage(
        m_services.dm.GetSQLValue(QStringLiteral("select name from s_drugitems where icode = ?"), { icode })
            .toString());
}

void Tvn_stat_log_f::saveToCds(const ClientDataset &rows, const QString &fileName)
{
    const QString folder = chooseFolder(GetTempFolder());
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(fileName);
    platform::dataset::writePacketFile(path, rows.toPacket());
    m_services.dm.messages().showMessage(QDir::toNativeSeparators(path));
}

void Tvn_stat_log_f::saveSnapshotToCds()
{
    if (!snapshotCds.isActive()) {
        m_services.dm.messages().showMessage(kNoSnapshot);
        return;
    }
    saveToCds(snapshotCds, snapshotFileName(m_snapshotTable, m_snapshotTime, m_ui->vn_select->text()));
}

void Tvn_stat_log_f::saveChargesToCds(bool byAdmission)
{
    const ClientDataset &rows = byAdmission ? opitemreceByAnCds : opitemreceByVnCds;
    if (!rows.isActive())
        return;
    saveToCds(rows,
        byAdmission ? chargesFileName(QStringLiteral("an"), m_ui->an_select->text())
                    : chargesFileName(QStringLiteral("vn"), m_ui->vn_select->text()));
}

void Tvn_stat_log_f::updateCharges(bool byAdmission)
{
    TYarvDM &dm = m_services.dm;
    if (!CheckAccessRight(dm, QStringLiteral("SQL_UPDATE"))) {
        ShowAccessDenied(dm);
        return;
    }
    if (!m_questions.confirm(kConfirmUpdate))
        return;
    ClientDataset &charges = byAdmission ? opitemreceByAnCds : opitemreceByVnCds;
    const ChargeSelection selection
        = byAdmission ? chargesOfAdmission(m_ui->an_select->text()) : chargesOfVisit(m_ui->vn_select->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normalCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const ChargeUpdate update = vintrak::updateCharges(dm, charges, selection);
    if (!update.ok()) {
        const QString notStored = QStringLiteral("Changes not stored: %1.").arg(charges.changeCount());
        dm.messages().showError(update.undoLogError.isEmpty()
                ? update.saved.message() + u'\n' + notStored
                : kUndoLogError + update.undoLogError + u'\n' + notStored);
        return;
    }
    startLoader();
    dm.messages().showMessage(kUpdateDone);
}

void Tvn_stat_log_f::restoreAllCharges()
{
    restore(chargeRestore(), false);
}

void Tvn_stat_log_f::restoreCurrentCharge()
{
    restore(chargeRestore(), true);
}

void Tvn_stat_log_f::restoreVisit()
{
    restore(visitRestore(), true);
}

void Tvn_stat_log_f::restore(const RestoreSpec &spec, bool currentRowOnly)
{
    if (!m_questions.confirmWarning(kConfirmRestore) || !snapshotCds.isActive() || snapshotCds.isEmpty())
        return;
    QList<int> rows;
    if (currentRowOnly)
        rows << snapshotCds.recNo() - 1;
    else
        for (int row = 0; row < snapshotCds.recordCount(); ++row)
            rows << row;
    const SaveResult saved = restoreSnapshot(m_services.dm, snapshotCds, m_snapshotTable, rows, spec,
        m_ui->vn_select->text(), m_ui->hn_select->text());
    if (!saved.ok()) {
        m_services.dm.messages().showError(saved.message());
        return;
    }
    startLoader();
    m_services.dm.messages().showMessage(kRestoreDone);
}

void openVisitSnapshotLog(const LookupServices &services, UserQuestions &questions, QWidget *parent)
{
    if (!CheckAccessRight(services.dm, QStringLiteral("ADMIN"))) {
        ShowAccessDenied(services.dm);
        return;
    }
    Tvn_stat_log_f window(services, questions, parent);
    window.exec();
}

} // namespace vintrak
