/*
 * Builds and runs the program's main window. The constructor lays out the status panels, the
 * record, register, rabies, psychiatric and visit tabs, and a set of commands. The first show runs
 * FormShow, which finds the files, records the workstation, and starts a StartupChain over a
 * StartupWork; the steps call back into this window through its StartupView methods. The code tabs
 * act through SpecialPpTabs and the visit tabs through VisitTabs. Every save ends in
 * storeShowingRefusals, and finishSave can then end the program through Auto_close. Closing asks
 * about unsaved tabs unless endProgram has already answered, then stops the chain, writes the
 * options and deletes the hdll file.
 */
#include "shell/start_f.h"

#include "clinical/UnsavedWork.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "clinical/checklists/pp_special_code_f.h"
#include "clinical/colorchart/Fcolorchart.h"
#include "clinical/colorchart/Fcolorchart_2.h"
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"
#include "clinical/psychiatric/cgi_s_f.h"
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"
#include "clinical/psychiatric/smi_v_f.h"
#include "clinical/rabies/rabies_36_f.h"
#include "clinical/recordtabs/AnonymousClinicPage.h"
#include "clinical/recordtabs/AssessmentPage.h"
#include "clinical/recordtabs/HistoryPage.h"
#include "clinical/registers/NewbornRecord.h"
#include "clinical/registers/person_anc_service_f.h"
#include "clinical/registers/person_wbc_service_f.h"
#include "data/HostSettings.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "lookup/FindAllItemDialog.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/VNSelectForm.h"
#include "lookup/vn_stat_log_f.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/ini/IniFileStorage.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/OsError.h"
#include "platform/os/ShellOpener.h"
#include "platform/os/Workstation.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "reports/ReportRunner.h"
#include "reports/TVeskDebt_OPD_F.h"
#include "scripting/sys_app_f.h"
#include "shell/ButtonPictures.h"
#include "shell/Connecting_F.h"
#include "shell/Custom_Tool_f.h"
#include "shell/TloginF.h"
#include "shell/system_setting_f.h"
#include "ui_start_f.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>

#include <limits>

namespace vintrak {

namespace {

    // Width is the panel's minimum width in pixels; text is the label the panel starts with. Empty
    // text marks a panel that the start-up fills.
    struct StatusPanelDesign {
        int width;
        const char *text;
    };

    // StatusBar1's panels, from 0: fixed labels and the panels that the start-up writes.
    constexpr StatusPanelDesign kStatusPanels[] = {
        { 70, "Host/DB" },
        { 120, "" },
        { 40, "User :" },
        { 100, "" },
        { 100, "ComputerName :" },
        { 150, "" },
        { 40, "HN :" },
        { 150, "" },
    };

} // namespace

Tstart_f::Tstart_f(Services services, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::Tstart_f>())
    , m_services(std::move(services))
{
    ui->setupUi(this);
    // The order of the table gives the indices: Panel values 1, 3, 5 and 7 index m_statusPanels,
    // so Panel::User writes the label that follows "User :".
    for (const StatusPanelDesign &design : kStatusPanels) {
        auto *panel = new QLabel(QString::fromUtf8(design.text), ui->StatusBar1);
        panel->setMinimumWidth(design.width);
        ui->StatusBar1->addWidget(panel);
        m_statusPanels << panel;
    }
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    ui->Image1->installEventFilter(this);
    ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(24, 24));
    ui->Image2->installEventFilter(this);
    buildRecordTabs();
    buildRegisterTab();
    buildRabiesTab();
    buildPsychTab();
    buildVisitTabs();
    // The progress bar shows only while a download runs; its place stays in the panel.
    QSizePolicy keepsPlace = ui->ProgressBar1->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    ui->ProgressBar1->setSizePolicy(keepsPlace);
    ui->ProgressBar1->hide();
    // The index is turned back into its page, so tabSheetShown compares page widgets rather than
    // positions.
    connect(ui->cxPageControl1, &QTabWidget::currentChanged, this,
        [this](int index) { guarded([this, index] { tabSheetShown(ui->cxPageControl1->widget(index)); }); });

    // A one-command context menu over the tab control; its single entry opens the settings dialog.
    PopupMenu_setting = new QMenu(this);
    PopupMenu_setting->setObjectName(QStringLiteral("PopupMenu_setting"));
    QAction *N1 = PopupMenu_setting->addAction(QStringLiteral("ระบบตั้งค่า setting "));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { guarded([this] { N1Click(); }); });
    connect(ui->cxPageControl1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu_setting->popup(ui->cxPageControl1->mapToGlobal(at)); });
    connect(ui->cxButton3, &QPushButton::clicked, this, [this] { guarded([this] { cxButton3Click(); }); });
    connect(
        ui->ipt_oper_show, &QCheckBox::clicked, this, [this] { guarded([this] { ipt_oper_showClick(); }); });

    // An administrator's command that no bar or menu shows.
    auto *dxBarLargeButton20 = new QAction(QStringLiteral("vn_stat_log "), this);
    dxBarLargeButton20->setObjectName(QStringLiteral("dxBarLargeButton20"));
    connect(dxBarLargeButton20, &QAction::triggered, this, [this] {
        guarded([this] {
            openVisitSnapshotLog({ m_services.dm, m_services.scheduler, m_services.keyboardLayouts },
                m_services.questions, this);
        });
    });

    // Commands that no control shows: the close, the debt report and the log-out.
    auto *dxBarLargeButton22 = new QAction(QStringLiteral("Close"), this);
    dxBarLargeButton22->setObjectName(QStringLiteral("dxBarLargeButton22"));
    // Goes through closeEvent with m_closeAnswered false, so unsaved tabs are asked about first.
    connect(dxBarLargeButton22, &QAction::triggered, this, [this] { close(); });
    auto *dxBarLargeButton23
        = new QAction(QStringLiteral("Vesk-รายงานสรุปลูกหนี้ค่ารักษาพยาบาล ผู้ป่วยนอก (OPO) เลือกสิทธิ"), this);
    dxBarLargeButton23->setObjectName(QStringLiteral("dxBarLargeButton23"));
    connect(dxBarLargeButton23, &QAction::triggered, this,
        [this] { guarded([this] { dxBarLargeButton23Click(); }); });
    // Given no text here; Logout1Click runs when it is triggered.
    auto *Logout1 = new QAction(this);
    Logout1->setObjectName(QStringLiteral("Logout1"));
    connect(Logout1, &QAction::triggered, this, [this] { guarded([this] { Logout1Click(); }); });

    // Key preview: F9 released on any control of the window opens the tool menu.
    qApp->installEventFilter(this);

    // Sized first, then centred on the window's own screen, using the new rect.
    resize(972, 655);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

Tstart_f::~Tstart_f()
{
    // Removes the application-wide filter installed in the constructor and cancels a pending close
    // timer, so neither can call into a destroyed window.
    qApp->removeEventFilter(this);
    if (m_closeTimer)
        m_services.scheduler.cancel(*m_closeTimer);
}

QString Tstart_f::statusText(int panel) const
{
    // QList::value gives a null pointer for an index outside the list, so an unknown panel reads
    // as empty text instead of indexing past the end.
    return m_statusPanels.value(panel) ? m_statusPanels[panel]->text() : QString();
}

StartOptions Tstart_f::options() const
{
    // The values follow the field order of StartOptions: Auto_close, the two CVD_Risk boxes, then
    // ipt_oper_show.
    return { ui->Auto_close->isChecked(), ui->CVD_Risk_show->isChecked(), ui->CVD_Risk_show2->isChecked(),
        ui->ipt_oper_show->isChecked() };
}

void Tstart_f::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown lets FormShow run on the first show only; later shows, such as showMaximized after a
    // new login, skip it.
    if (!std::exchange(m_shown, true))
        guarded([this] { FormShow(); });
}

// The close box, the bar item "Close", a signal to end: each asks first, unless the way out
// that closes the window has asked already. A save that fails on the way keeps the window.
void Tstart_f::closeEvent(QCloseEvent *event)
{
    // m_closeAnswered is true only during endProgram's own close(), which has asked already.
    bool mayClose = m_closeAnswered;
    if (!mayClose)
        guarded([this, &mayClose] { mayClose = askBeforeClosing(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // FormClose runs before the close is accepted, while the widgets still hold the options it
    // writes.
    FormClose();
    event->accept();
}

bool Tstart_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->cxLookupComboBox3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the type box adds a row. The filter still returns false for this event, so the
        // box also gets the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            guarded([this] { cxButton5Click(); }); // and the box still gets the key
    }
    if ((watched == ui->Image1 || watched == ui->Image2) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Returning true consumes the release, so a left click on either picture runs only its own
        // handler.
        guarded([this, watched] { watched == ui->Image1 ? Image1Click() : Image2Click(); });
        return true;
    }
    // The filter is installed on the application and sees every widget's events; only those whose
    // top-level window is this one count.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F9 && !key->isAutoRepeat()) {
            guarded([this] { openToolMenu(); });
            return true; // handled once, not again by each parent on the way up
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Esc that the focused control leaves over comes up here and is "ปิด [Esc]"; an open list or an
// editor in a grid takes Esc first, to cancel.
void Tstart_f::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc closes; an Esc with a modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        guarded([this] { cxButton3Click(); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Tstart_f::guarded(const std::function<void()> &handler)
{
    platform::datawidgets::runGuarded(this, handler);
}

void Tstart_f::FormShow()
{
    TYarvDM &dm = m_services.dm;
    SessionState &session = dm.session();

    // Set first: StartupWork copies it below, and startupFiles prefers it from now on.
    m_files = m_services.locateFiles();

    platform::os::KeyboardLayouts &layouts = m_services.keyboardLayouts;
    // Both layouts are loaded into the session before the input language is switched to English.
    session.keyboardLayouts.thai = layouts.load(QString::fromLatin1(platform::os::kThaiLayoutId));
    session.keyboardLayouts.usEnglish = layouts.load(QString::fromLatin1(platform::os::kUsEnglishLayoutId));
    SetInputLanguage(QStringLiteral("ENGLISH"), layouts, session.keyboardLayouts);

    try {
        session.computerName = platform::os::computerName();
        session.ipv4Address = platform::os::firstIPv4Address();
    } catch (const platform::os::OsError &) {
        session.computerName.clear(); // no name: the status shows none, and the start goes on
        session.ipv4Address.clear();
    }

    StartupView &view = *this;
    // *m_files dereferences the optional set at the top of this method.
    m_work = std::make_unique<StartupWork>(dm, view, m_datasets, *m_files);
    m_chain = std::make_unique<StartupChain>(m_services.scheduler, *m_work,
        [this](const std::function<void()> &step) { platform::datawidgets::runGuarded(this, step); });
    m_chain->start();

    setWindowTitle(QStringLiteral("VINTRAK  For Zenvir : Version XE11.2 : ") + QString::number(kBuildNumber));

    // At first only the two code tabs show; the others stay hidden until setTabVisible shows them.
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
    for (int index = 0; index < ui->cxPageControl1->count(); ++index) {
        const QWidget *page = ui->cxPageControl1->widget(index);
        ui->cxPageControl1->setTabVisible(index, page == ui->cxTabSheet1 || page == ui->cxTabSheet2);
    }
    // The nurse starts on the tab's first control, and sees where the keyboard is.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // WA_KeyboardFocusChange together with a Tab focus reason lets the style draw the focus frame
    // at once.
    ui->cxLookupComboBox1->setFocus(Qt::TabFocusReason);
}

void Tstart_f::FormClose()
{
    // Stopping the chain first also makes openAlertWindow return early for any alert still on the
    // way.
    if (m_chain)
        m_chain->stop(); // closing ends the program: no start-up step runs after it
    // Each clean-up step runs in its own guarded call, so a failed options write still lets the
    // hdll file be deleted.
    guarded([this] {
        // optionsFile is empty until the first start-up step has read it; a close before that
        // writes nothing.
        if (m_work && m_work->optionsFile())
            m_work->optionsFile()->write(options());
    });
    guarded([this] {
        // startupFiles locates the files again when FormShow never ran, so the mask still has a
        // path.
        const StartupFiles files = startupFiles();
        DeleteFilesByMask(files.yarvHdllFile);
    });
}

void Tstart_f::cxButton3Click()
{
    // The window stays when the answer refuses the close.
    if (askBeforeClosing())
        endProgram();
}

void Tstart_f::endProgram()
{
    // The end request goes out before the close, so it is sent even if closing is refused later.
    emit applicationEndRequested();
    // The rollback sets m_closeAnswered only for the length of close(). closeEvent skips the
    // question this time, and the flag is false again afterwards.
    const QScopedValueRollback answered(m_closeAnswered, true);
    close();
}

bool Tstart_f::askBeforeClosing()
{
    // No unsaved tab means no question. Otherwise mayLeaveUnsavedWork asks with the tab captions
    // and can call saveBeforeClosing.
    const QStringList tabs = unsavedTabs();
    return tabs.isEmpty()
        || mayLeaveUnsavedWork(m_services.questions, tabs, [this] { return saveBeforeClosing(); });
}

QStringList Tstart_f::unsavedTabs() const
{
    // Each pair ties a tab sheet to its unsaved flag. The caption comes from the tab control, so
    // the question names the tabs as the user sees them.
    const std::pair<QWidget *, bool> tabs[] = {
        { ui->cxTabSheet2, m_specialPpTabs->hasUnsavedPpSpecial() },
        { ui->cxTabSheet1, m_specialPpTabs->hasUnsavedCommunityServices() },
        { ui->cxTabSheet3, m_visitTabs->anonymousClinic.hasUnsavedChanges() },
        { ui->cxTabSheet4, m_visitTabs->healthStatus.hasUnsavedChanges() },
        { ui->cxTabSheet5, m_visitTabs->functionalStatus.hasUnsavedChanges() },
    };
    QStringList captions;
    for (const auto &[sheet, unsaved] : tabs) {
        if (unsaved)
            captions << ui->cxPageControl1->tabText(ui->cxPageControl1->indexOf(sheet));
    }
    return captions;
}

// The record load reads the rows of the two code tabs again; the other tabs keep theirs.
bool Tstart_f::mayReplaceTypedWork()
{
    QStringList tabs;
    // Example: when only cxTabSheet4 holds changes, tabs stays empty and the load goes on without
    // a question, because that tab keeps its rows.
    for (QWidget *sheet : { ui->cxTabSheet2, ui->cxTabSheet1 }) {
        const QString caption = ui->cxPageControl1->tabText(ui->cxPageControl1->indexOf(sheet));
        if (unsavedTabs().contains(caption))
            tabs << caption;
    }
    return tabs.isEmpty()
        || mayLeaveUnsavedWork(m_services.questions, tabs, [this] { return saveBeforeClosing(); });
}

// "Save" on the way out runs the tabs' own save commands: "บันทึก ทั้งหมด", and the
// counselling tab's "บันทึก" with its consent form when that record holds typed work. A
// refusal is shown and keeps the window with the changes.
bool Tstart_f::saveBeforeClosing()
{
    // Read before any save, so the choice rests on the record as the user left it.
    const bool counselling = m_visitTabs->anonymousClinic.hasUnsavedChanges();
    return storeShowingRefusals([this, counselling] {
        // Closed first, as cxButton16Click does before the same save.
        m_services.dm.FCDS2.close();
        SaveResult result = saveEveryTab();
        if (counselling)
            appendSaveResult(result, saveCounsellingRecord());
        return result;
    });
}

void Tstart_f::N1Click()
{
    {
        // Scoped so the dialog is destroyed before the start-up timer is turned on again.
        Tsystem_setting_f dialog(m_services.dm, this);
        dialog.exec();
    }
    if (m_chain)
        m_chain->enable(StartupTimer::Timer_setting);
}

ReportServices &Tstart_f::reports()
{
    // Built on first use. It gets the settings file's folder, and the options file's folder with a
    // trailing '/'.
    if (!m_reports) {
        const StartupFiles files = startupFiles();
        m_reports = std::make_unique<ReportServices>(
            LookupServices { m_services.dm, m_services.scheduler, m_services.keyboardLayouts },
            m_services.questions, this, QFileInfo(files.settingsFile).absolutePath(),
            QFileInfo(files.optionsFile).absolutePath() + QLatin1Char('/'));
    }
    return *m_reports;
}

void Tstart_f::Image1Click()
{
    const StartupFiles files = startupFiles();
    TYarvDM &dm = m_services.dm;
    // The dialog gets three callbacks: the special-code catalogue, the connection dialog, and a
    // program end.
    Tsys_app_f dialog(dm, m_services.questions, QFileInfo(files.settingsFile).absolutePath(),
        { .openCatalogue =
                [&dm](QWidget *parent) {
                    Tpp_special_code_f catalogue(dm, parent);
                    catalogue.exec();
                },
            .openConnectionDialog =
                [&dm, files](QWidget *parent) {
                    TConnecting_F connecting(
                        dm, ConnectionSettingsFile(files.settingsFile, files.passPhraseFile), {}, parent);
                    connecting.exec();
                },
            .endApplication =
                [this] {
                    // Asks about unsaved tabs before requesting the end; the window is not closed
                    // here.
                    if (askBeforeClosing())
                        emit applicationEndRequested();
                } },
        this);
    dialog.exec();
}

ProgramSettings Tstart_f::programSettings() const
{
    return ProgramSettings(startupFiles().programSettingsFile);
}

// The logo opens the maker's page that Vintrak.ini names; with none set it does nothing.
void Tstart_f::Image2Click()
{
    const QUrl page = programSettings().makerPage();
    if (!page.isEmpty() && !m_services.update.opener.openUrl(page))
        platform::datawidgets::showError(
            this, QStringLiteral("The maker's page %1 could not be opened").arg(page.toString()));
}

void Tstart_f::openToolMenu()
{
    TCustom_Tool_f menu(m_services.dm, m_services.questions, this);
    menu.exec();
}

QWidget *Tstart_f::tabSheet(const QString &name) const
{
    // findChild searches the whole tab control by object name and gives null when no child has
    // that name.
    return ui->cxPageControl1->findChild<QWidget *>(name);
}

void Tstart_f::showStatus(Panel panel, const QString &text)
{
    // The Panel values index the eight labels built in the constructor; every enum value is below
    // eight.
    m_statusPanels[static_cast<int>(panel)]->setText(text);
}

void Tstart_f::showOptions(const StartOptions &options)
{
    ui->Auto_close->setChecked(options.Auto_close);
    ui->CVD_Risk_show->setChecked(options.CVD_Risk_show);
    ui->CVD_Risk_show2->setChecked(options.CVD_Risk_show2);
    ui->ipt_oper_show->setChecked(options.ipt_oper_show);
}

void Tstart_f::setServiceDate(const QDateTime &moment)
{
    ui->cxDateEdit1->setValue(moment);
}

void Tstart_f::setTabVisible(const QString &tab, bool visible)
{
    // indexOf of a null page is -1, so an unknown tab name changes nothing.
    const int index = ui->cxPageControl1->indexOf(tabSheet(tab));
    if (index >= 0)
        ui->cxPageControl1->setTabVisible(index, visible);
}

void Tstart_f::showStaffDefaults(const QString &doctorCode, bool visitLoaded)
{
    // The pp staff and place boxes take defaults only when the visit's rows were loaded; the
    // community staff box always takes the doctor code.
    if (visitLoaded) {
        ui->cxLookupComboBox1->setKeyValue(doctorCode);
        ui->cxLookupComboBox2->chooseFirst();
    }
    ui->cxLookupComboBox4->setKeyValue(doctorCode);
}

void Tstart_f::buildRecordTabs()
{
    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;
    using platform::datawidgets::LookupSource;
    RecordTabDatasets &d = m_datasets;
    // Each LookupSource names a dataset, its key field and its display field; the boxes and grid
    // columns show the name and store the key.
    const LookupSource doctors { &d.doctor_cds, QStringLiteral("code"), QStringLiteral("name") };
    const LookupSource places { &d.pp_special_service_place_type_cds,
        QStringLiteral("pp_special_service_place_type_id"),
        QStringLiteral("pp_special_service_place_type_name") };
    const LookupSource ppTypes { &d.pp_special_type_cds, QStringLiteral("pp_special_type_id"),
        QStringLiteral("pp_special_type_name") };
    const LookupSource communityTypes { &d.ovst_community_service_type_cds,
        QStringLiteral("ovst_community_service_type_id"),
        QStringLiteral("ovst_community_service_type_name") };

    ui->cxLookupComboBox1->setLookup(doctors);
    ui->cxLookupComboBox2->setLookup(places);
    ui->cxLookupComboBox3->setLookup(ppTypes);
    ui->cxLookupComboBox4->setLookup(doctors);

    // The first two columns are not focusable. The service type is a drop-down, and place and
    // staff are read-only lookups filled from the boxes above.
    m_ppSpecialGrid = new DatasetGridView(d.pp_special_cds,
        { GridColumn::text(QStringLiteral("ลำดับ"), QStringLiteral("pp_special_id")).notFocusable(),
            GridColumn::text(QStringLiteral("รหัสหน่วยงาน"), QStringLiteral("dest_hospcode")).notFocusable(),
            GridColumn::text(QStringLiteral("วันที่ให้บริการ"), QStringLiteral("entry_datetime")),
            GridColumn::lookup(QStringLiteral("งานที่ให้บริการ"), QStringLiteral("pp_special_type_id"), ppTypes)
                .dropDown(),
            GridColumn::lookup(
                QStringLiteral("สถานที่"), QStringLiteral("pp_special_service_place_type_id"), places)
                .readOnly(),
            GridColumn::lookup(QStringLiteral("เจ้าหน้าที่"), QStringLiteral("doctor"), doctors).readOnly() },
        ui->cxTabSheet2);
    m_ppSpecialGrid->setObjectName(QStringLiteral("cxGrid1"));
    m_ppSpecialGrid->setAppendAllowed(true);
    m_ppSpecialGrid->addFooterSummary(DatasetGridView::Summary::Count, QStringLiteral("pp_special_type_id"));
    m_ppSpecialGrid->setFillColumn(3); // "งานที่ให้บริการ": codes alike but for their ends
    ui->ppSpecialGridLayout->addWidget(m_ppSpecialGrid);

    // The row number column counts rows rather than reading a field; the entry time is shown but
    // cannot take focus.
    m_communityServiceGrid = new DatasetGridView(d.ovst_community_service_cds,
        { GridColumn::rowNumber(QStringLiteral("ลำดับ")),
            GridColumn::lookup(
                QStringLiteral("บริการ"), QStringLiteral("ovst_community_service_type_id"), communityTypes)
                .dropDown(),
            GridColumn::lookup(QStringLiteral("เจ้าหน้าที่"), QStringLiteral("doctor"), doctors).dropDown(),
            GridColumn::text(QStringLiteral("entry_datetime"), QStringLiteral("entry_datetime"))
                .notFocusable() },
        ui->cxTabSheet1);
    m_communityServiceGrid->setObjectName(QStringLiteral("cxGrid2"));
    m_communityServiceGrid->setAppendAllowed(true);
    m_communityServiceGrid->setFillColumn(1); // "บริการ"
    ui->communityGridLayout->addWidget(m_communityServiceGrid);
    // Made after the window's other controls, the grids would come last in the Tab order: each
    // takes its place below the controls above it.
    QWidget::setTabOrder(ui->cxButton17, m_ppSpecialGrid->tableView());
    QWidget::setTabOrder(ui->cxButton20, m_communityServiceGrid->tableView());

    // The tabs read the boxes through this callback, so each action sees their current values
    // rather than those at build time.
    m_specialPpTabs
        = std::make_unique<SpecialPpTabs>(m_services.dm, m_datasets, [this] { return recordBoxes(); });

    // The handler is moved into the connection and runs through guarded on each click.
    const auto onClick = [this](QPushButton *button, std::function<void()> handler) {
        connect(
            button, &QPushButton::clicked, this, [this, handler = std::move(handler)] { guarded(handler); });
    };
    onClick(ui->cxButton5, [this] { cxButton5Click(); });
    onClick(ui->cxButton25, [this] { cxButton25Click(); });
    onClick(ui->cxButton16, [this] { cxButton16Click(); });
    onClick(ui->cxButton2, [this] { cxButton2Click(); });
    onClick(ui->cxButton10, [this] { cxButton10Click(); });

    struct Opener {
        QPushButton *button;
        ChecklistId checklist;
        ButtonPicture picture;
    };
    const Opener ppOpeners[] = {
        { ui->cxButton4, ChecklistId::TSpecial_pp_edit_f, ButtonPicture::AllScreenings },
        { ui->cxButton7, ChecklistId::TSpecial_pp_edit_2_f, ButtonPicture::Elderly },
        { ui->cxButton11, ChecklistId::TSpecial_pp_edit_3_f, ButtonPicture::Smoking },
        { ui->cxButton12, ChecklistId::TSpecial_pp_edit_4_f, ButtonPicture::ChildDevelopment },
        { ui->cxButton17, ChecklistId::TSpecial_pp_edit_5_f, ButtonPicture::Alcohol },
        { ui->cxButton19, ChecklistId::TSpecial_pp_edit_6_f, ButtonPicture::NcdRemission },
    };
    // Each opener gets its picture at 24 by 24 and opens the checklist whose id it holds.
    for (const Opener &opener : ppOpeners) {
        opener.button->setIcon(buttonPicture(opener.picture));
        opener.button->setIconSize(QSize(24, 24));
        onClick(opener.button, [this, id = opener.checklist] { openPpChecklist(id); });
    }
    onClick(ui->cxButton13, [this] { openCommunityChecklist(ChecklistId::Tovst_community_service_edit_f); });
    onClick(
        ui->cxButton20, [this] { openCommunityChecklist(ChecklistId::Tovst_community_service_edit_2_f); });
}

SpecialPpBoxes Tstart_f::recordBoxes() const
{
    return { .staffKey = ui->cxLookupComboBox1->keyValue(),
        .staffName = ui->cxLookupComboBox1->displayText(),
        .placeKey = ui->cxLookupComboBox2->keyValue(),
        .placeName = ui->cxLookupComboBox2->displayText(),
        .typeKey = ui->cxLookupComboBox3->keyValue(),
        .typeName = ui->cxLookupComboBox3->displayText(),
        .serviceDate = ui->cxDateEdit1->value(),
        .communityStaffKey = ui->cxLookupComboBox4->keyValue(),
        .communityStaffName = ui->cxLookupComboBox4->displayText() };
}

void Tstart_f::cxButton5Click()
{
    // addRow gives an empty string on success and the refusal text otherwise.
    if (const QString refusal = m_specialPpTabs->addRow(); !refusal.isEmpty())
        platform::datawidgets::showError(this, refusal);
}

void Tstart_f::openPpChecklist(ChecklistId id)
{
    // A refusal stops the checklist from opening.
    if (const QString refusal = m_specialPpTabs->checklistRefusal(); !refusal.isEmpty()) {
        platform::datawidgets::showError(this, refusal);
        return;
    }
    ChecklistWindow checklist(m_services.dm, m_services.questions, *m_specialPpTabs, id, this);
    checklist.exec();
}

void Tstart_f::openCommunityChecklist(ChecklistId id)
{
    // A pending community row is ended before the checklist opens.
    m_specialPpTabs->endPendingCommunityRow();
    ChecklistWindow checklist(m_services.dm, m_services.questions, *m_specialPpTabs, id, this);
    checklist.exec();
}

void Tstart_f::cxButton25Click()
{
    TVNSelectForm chooser(m_services.dm, this);
    // The chooser is preset with the session's hn.
    chooser.fHN_ = m_services.dm.session().hn;
    // Only a confirmed choice moves the service date; a cancelled chooser leaves it.
    if (chooser.exec() != QDialog::Accepted || chooser.fVN_.isEmpty() || chooser.Vcds.isEmpty())
        return;
    const QDate visitDate = chooser.Vcds.value(QStringLiteral("vstdate")).toDate();
    // The date edit takes the visit date at 00:00.
    ui->cxDateEdit1->setValue(QDateTime(visitDate, QTime(0, 0)));
}

void Tstart_f::cxButton16Click()
{
    // Closed before the save, as saveBeforeClosing also does.
    m_services.dm.FCDS2.close();
    finishSave([this] { return saveEveryTab(); });
}

// What "บันทึก ทั้งหมด" sends: the code tabs' changes with those of the visit tabs.
SaveResult Tstart_f::saveEveryTab()
{
    SaveResult result = m_specialPpTabs->saveAll();
    // The visit tabs add their outcomes to the same result, so the caller sees one combined
    // result.
    m_visitTabs->saveWithTheOthers(result);
    return result;
}

void Tstart_f::cxButton2Click()
{
    finishSave([this] { return m_specialPpTabs->savePpSpecial(); });
}

void Tstart_f::cxButton10Click()
{
    finishSave([this] { return m_specialPpTabs->saveCommunityServices(); });
}

// A refused or held-back change keeps the window open with the change pending, and
// Auto_close never ends the program while some change is not stored.
void Tstart_f::finishSave(const std::function<SaveResult()> &save)
{
    // Example: a community-tab save that stores while the pp tab still holds changes returns true,
    // but hasUnsavedChanges is true, so the window stays despite Auto_close.
    if (storeShowingRefusals(save) && ui->Auto_close->isChecked() && !hasUnsavedChanges())
        cxButton3Click();
}

// Shows the refusal or the failure of a save; true when everything was stored.
bool Tstart_f::storeShowingRefusals(const std::function<SaveResult()> &save)
{
    // The refusal is checked before save() is called, so a refused save sends nothing.
    if (const QString refusal = m_specialPpTabs->saveRefusal(); !refusal.isEmpty()) {
        platform::datawidgets::showError(this, refusal);
        return false;
    }
    const SaveResult result = save();
    // A failed save shows its message and returns false.
    if (!result.ok()) {
        platform::datawidgets::showError(this, result.message());
        return false;
    }
    return true;
}

void Tstart_f::buildRegisterTab()
{
    connect(ui->wbcVaccineButton, &QPushButton::clicked, this,
        [this] { guarded([this] { wbcVaccineButtonClick(); }); });
    connect(ui->ancCareButton, &QPushButton::clicked, this,
        [this] { guarded([this] { ancCareButtonClick(); }); });
}

// Both registers belong to an admission: without one the buttons are off.
void Tstart_f::cxTabSheet6Show()
{
    // Switched off before the load, so both stay off if loadVisitAdmission raises.
    ui->wbcVaccineButton->setEnabled(false);
    ui->ancCareButton->setEnabled(false);
    const bool admitted = loadVisitAdmission(m_services.dm);
    ui->wbcVaccineButton->setEnabled(admitted);
    ui->ancCareButton->setEnabled(admitted);
}

void Tstart_f::wbcVaccineButtonClick()
{
    // Captured by value, so the search callback keeps its own copy of the services.
    const LookupServices lookup { m_services.dm, m_services.scheduler, m_services.keyboardLayouts };
    openNewbornRecord(
        m_services.dm, m_services.questions,
        [lookup](QLineEdit *edit) { ShowPatientSearchFor(lookup, edit); }, this);
}

void Tstart_f::ancCareButtonClick()
{
    TYarvDM &dm = m_services.dm;
    // The chooser callback asks for a visit of the given hn and date. choice.vn stays empty when
    // the chooser is cancelled or its dataset has no row.
    openPostpartumRecord(
        dm, m_services.questions,
        [&dm, this](const QString &hn, const QDate &date) {
            TVNSelectForm chooser(dm, this);
            chooser.fHN_ = hn;
            chooser.fdate = QDateTime(date, QTime(0, 0));
            VisitChoice choice;
            choice.confirmed = chooser.exec() == QDialog::Accepted;
            // A confirmed chooser with an inactive or empty dataset gives confirmed true with an
            // empty vn.
            if (choice.confirmed && chooser.Vcds.isActive() && !chooser.Vcds.isEmpty())
                choice.vn = chooser.Vcds.value(QStringLiteral("vn")).toString();
            return choice;
        },
        this);
}

void Tstart_f::buildRabiesTab()
{
    connect(ui->rabies_36Button, &QPushButton::clicked, this,
        [this] { guarded([this] { rabies_36ButtonClick(); }); });
}

void Tstart_f::rabies_36ButtonClick()
{
    // The button reports a missing visit; the tab sheet's own show in cxTabSheet7Show stays silent
    // instead.
    if (visitNumberMissing())
        return;
    openRabiesReport();
}

void Tstart_f::cxTabSheet7Show()
{
    // This runs queued, so it checks that the rabies tab is still current and a visit is set
    // before opening.
    if (ui->cxPageControl1->currentWidget() == ui->cxTabSheet7 && !m_services.dm.session().vn.isEmpty())
        openRabiesReport();
}

void Tstart_f::openRabiesReport()
{
    const SessionState &session = m_services.dm.session();
    // The report gets the storage of the program settings file.
    Trabies_36_f report(m_services.dm, m_services.questions, JvAppIniFileStorage1(), this);
    report.fvn = session.vn;
    report.fhn = session.hn;
    report.exec();
}

platform::ini::IniFileStorage &Tstart_f::JvAppIniFileStorage1()
{
    // Made on first use, reading the program settings file in code page 874.
    if (!m_JvAppIniFileStorage1) {
        const StartupFiles files = startupFiles();
        m_JvAppIniFileStorage1 = std::make_unique<platform::ini::IniFileStorage>(
            files.programSettingsFile, platform::ini::CodePage::cp874());
    }
    return *m_JvAppIniFileStorage1;
}

void Tstart_f::buildPsychTab()
{
    // Each button calls a member handler through guarded.
    const auto onClick = [this](QPushButton *button, void (Tstart_f::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->psychCgiButton, &Tstart_f::psychCgiClick);
    onClick(ui->psychSmiButton, &Tstart_f::psychSmiClick);
    onClick(ui->psychStrainButton, &Tstart_f::psychStrainClick);
}

// A record button pressed without a current visit says so in a plain message.
bool Tstart_f::visitNumberMissing()
{
    // A visit number counts as present when it is not empty.
    if (!m_services.dm.session().vn.isEmpty())
        return false;
    m_services.dm.messages().showMessage(kNoVisitNumber);
    return true;
}

void Tstart_f::psychCgiClick()
{
    if (visitNumberMissing())
        return;
    Tcgi_s_f window(m_services.dm, m_services.questions, this);
    window.fvn = m_services.dm.session().vn;
    window.fhn = m_services.dm.session().hn;
    window.exec();
}

void Tstart_f::psychSmiClick()
{
    if (visitNumberMissing())
        return;
    Tsmi_v_f window(m_services.dm, m_services.questions, this);
    window.fvn = m_services.dm.session().vn;
    window.fhn = m_services.dm.session().hn;
    window.exec();
}

void Tstart_f::psychStrainClick()
{
    if (visitNumberMissing())
        return;
    const StartupFiles files = startupFiles();
    // The list also gets the options file's folder, without a trailing separator.
    Tpsy_assessment_strain_list_f window(
        { m_services.dm, m_services.questions, m_services.scheduler, m_services.update.opener,
            QFileInfo(files.optionsFile).absolutePath() },
        this);
    window.fvn = m_services.dm.session().vn;
    window.fhn = m_services.dm.session().hn;
    window.exec();
}

void Tstart_f::buildVisitTabs()
{
    // Printer names are read once at build time and passed to the counselling page each time it
    // shows.
    PrinterNamex = platform::reportdevices::QtPrinterList().printerNames();
    // The visit tabs read the service date through this callback, so they see its current value.
    m_visitTabs = std::make_unique<VisitTabs>(m_services.dm, [this] { return ui->cxDateEdit1->value(); });

    // A page taller than the tab scrolls: the window keeps its size on a small screen.
    const auto place = [](QWidget *sheet, QWidget *page) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(sheet);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        layout->addWidget(scroll);
    };
    // Both assessment tabs use the same page type; tab points into m_visitTabs, which lives as
    // long as the window.
    for (auto [sheet, tab] : { std::pair { ui->cxTabSheet4, &m_visitTabs->healthStatus },
             std::pair { ui->cxTabSheet5, &m_visitTabs->functionalStatus } }) {
        auto *page = new AssessmentPage(*tab, m_datasets, sheet);
        place(sheet, page);
        connect(page, &AssessmentPage::deleteClicked, this,
            [this, tab] { guarded([=, this] { deleteAssessment(*tab); }); });
        connect(page, &AssessmentPage::saveClicked, this,
            [this, tab] { guarded([=, this] { finishSave([tab] { return tab->save(); }); }); });
    }

    m_anonymousClinicPage = new AnonymousClinicPage(m_visitTabs->anonymousClinic, ui->cxTabSheet3);
    place(ui->cxTabSheet3, m_anonymousClinicPage);
    connect(m_anonymousClinicPage, &AnonymousClinicPage::saveClicked, this,
        [this] { guarded([this] { cxButton6Click(); }); });
    // The page's close button acts as the window's close command.
    connect(m_anonymousClinicPage, &AnonymousClinicPage::closeClicked, this,
        [this] { guarded([this] { cxButton3Click(); }); });

    HistoryPage::Services history {
        .thaiInput =
            [this] {
                // Switches the input language to Thai using the session's loaded layouts.
                SetInputLanguage(QStringLiteral("THAI"), m_services.keyboardLayouts,
                    m_services.dm.session().keyboardLayouts);
            },
        .focusSaveAll = [this] { ui->cxButton16->setFocus(); },
        .findPhrase = [this](QLineEdit *box) { return findHpiPhrase(box); },
        .guarded = [this](const std::function<void()> &handler) { guarded(handler); },
    };
    m_historyPage = new HistoryPage(m_visitTabs->history, std::move(history), ui->cxTabSheet9);
    place(ui->cxTabSheet9, m_historyPage);
    // The history tab shows, but is not for choosing or typing into.
    ui->cxTabSheet9->setEnabled(false);
    m_historyPage->pages()->setEnabled(false);
    ui->cxPageControl1->setTabEnabled(ui->cxPageControl1->indexOf(ui->cxTabSheet9), false);
}

// The tab sheets' own showing: each reloads or opens what belongs to it.
void Tstart_f::tabSheetShown(QWidget *sheet)
{
    // The sheets not listed here do nothing on show.
    if (sheet == ui->cxTabSheet3)
        m_anonymousClinicPage->showRecord(PrinterNamex);
    else if (sheet == ui->cxTabSheet4)
        m_visitTabs->healthStatus.show();
    else if (sheet == ui->cxTabSheet5)
        m_visitTabs->functionalStatus.show();
    else if (sheet == ui->cxTabSheet6)
        cxTabSheet6Show();
    else if (sheet == ui->cxTabSheet7)
        // Queued: a tab that becomes current while a start-up step hides another opens the
        // window after that step, not inside it.
        QMetaObject::invokeMethod(
            this, [this] { guarded([this] { cxTabSheet7Show(); }); }, Qt::QueuedConnection);
    else if (sheet == ui->cxTabSheet9)
        m_historyPage->showHistory();
}

// A refused delete keeps the row and the window; Auto_close follows a delete only when no
// change of any tab is left unsaved.
void Tstart_f::deleteAssessment(AssessmentTab &tab)
{
    // A declined confirmation leaves the row as it is.
    if (!m_services.questions.confirm(kConfirmDelete))
        return;
    const SaveResult result = tab.remove();
    if (!result.ok()) {
        platform::datawidgets::showError(this, result.message());
        return;
    }
    // Auto_close follows only when the delete stored and no change of any tab is left.
    if (ui->Auto_close->isChecked() && !hasUnsavedChanges())
        cxButton3Click();
}

void Tstart_f::cxButton6Click()
{
    finishSave([this] { return saveCounsellingRecord(); });
}

// The consent form prints after a save that stored everything, also when nothing had changed.
// A print that fails is shown and leaves the record stored.
SaveResult Tstart_f::saveCounsellingRecord()
{
    SaveResult result = m_visitTabs->anonymousClinic.save();
    // Prints only after a save that succeeded and when the page asks for a print; the save's
    // result is returned whatever the print does.
    if (result.ok() && m_anonymousClinicPage->printRequested())
        guarded([this] {
            reports().runner().PrintReportToPrinterWithParam(kClinicAnonymousForm,
                m_visitTabs->anonymousClinic.consentFormValues(), m_anonymousClinicPage->printerName());
        });
    return result;
}

std::optional<QString> Tstart_f::findHpiPhrase(QLineEdit *box)
{
    try {
        // The finder is kept between calls and made only on first use.
        if (!m_hpiFinder)
            m_hpiFinder = std::make_unique<TFindAllItemDialog>(
                LookupServices { m_services.dm, m_services.scheduler, m_services.keyboardLayouts }, this);
        TFindAllItemDialog &finder = *m_hpiFinder;
        finder.fstext = box->text();
        finder.FMode = 73;
        finder.aParent = box;
        finder.FFieldWidth = 50;
        // The finder looks like the box it lies over.
        if (auto *line = finder.findChild<QLineEdit *>(QStringLiteral("SearChEdit"))) {
            line->setFont(box->font());
            line->setFixedHeight(box->height());
            if (auto *panel = finder.findChild<QWidget *>(QStringLiteral("Panel1")))
                panel->setFixedHeight(
                    box->height() + panel->contentsMargins().top() + panel->contentsMargins().bottom());
        }
        if (finder.grid())
            finder.grid()->setFont(box->font());
        // A cancelled finder gives nullopt; an accepted one gives its result text.
        if (finder.exec() != QDialog::Accepted)
            return std::nullopt;
        return finder.FResultTExt;
    } catch (...) {
        // After an exception the finder is dropped, so the next call builds a new one, and the
        // exception goes on.
        m_hpiFinder.reset();
        throw;
    }
}

void Tstart_f::showConnectionDialog(const QString &reason)
{
    // Reads m_files directly, so it relies on FormShow having set it; the chain that calls it is
    // created there.
    TConnecting_F dialog(
        m_services.dm, ConnectionSettingsFile(m_files->settingsFile, m_files->passPhraseFile), reason, this);
    dialog.exec();
}

void Tstart_f::endApplication()
{
    emit applicationEndRequested();
}

void Tstart_f::openAlertWindow(AlertWindow window, const QString &vn, const QString &hn)
{
    // The window closed while an earlier alert window was open: the program is ending.
    if (m_chain && m_chain->isStopped())
        return;
    // Each window opens modally with the visit's vn and hn; the nursing tally goes through
    // openNursingTally instead.
    switch (window) {
    case AlertWindow::TFcolorchart: {
        TFcolorchart chart(m_services.dm, this);
        chart.fvn = vn;
        chart.fhn = hn;
        chart.exec();
        return;
    }
    case AlertWindow::TFcolorchart_2: {
        TFcolorchart_2 chart(m_services.dm, this);
        chart.fvn = vn;
        chart.fhn = hn;
        chart.exec();
        return;
    }
    case AlertWindow::Tipt_oper_order_edit_f:
        openNursingTally();
        return;
    }
}

// The box's own command: the tally only when ticking.
void Tstart_f::ipt_oper_showClick()
{
    // Unticking opens nothing.
    if (ui->ipt_oper_show->isChecked())
        openNursingTally();
}

// The one way to the tally, from the box and from the start-up: its tables are on the image
// server. The start-up may come here before its host-settings step has opened that server.
void Tstart_f::openNursingTally()
{
    // Tries to open the image server, then checks again; if it is still closed, a message is shown
    // and no tally opens.
    if (!m_services.dm.isOpen(Connection::ImageServer))
        openImageServer(m_services.dm);
    if (!m_services.dm.isOpen(Connection::ImageServer)) {
        m_services.dm.messages().showMessage(kNoImageServer);
        return;
    }
    Tipt_oper_order_edit_f tally(m_services.dm, m_services.questions, this);
    tally.exec();
}

StartupFiles Tstart_f::startupFiles() const
{
    // FormShow's located files when it has run, otherwise a fresh lookup each time.
    return m_files ? *m_files : m_services.locateFiles();
}

void Tstart_f::update_now()
{
    const StartupFiles files = startupFiles();
    // The patch file name comes from the program settings for this executable's file name, along
    // with the installer path and the certificate file.
    vintrak::update_now(m_services.dm, m_services.questions, m_services.update,
        { programSettings().patchFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
            files.installerFile, files.trustedCertificates },
        *this);
}

void Tstart_f::IdHTTP1WorkBegin(qint64 expected)
{
    ui->ProgressBar1->show();
    // Clamped to the int range the bar holds; for example, 3,000,000,000 expected bytes gives a
    // maximum of 2,147,483,647.
    ui->ProgressBar1->setMaximum(static_cast<int>(qMin<qint64>(expected, std::numeric_limits<int>::max())));
    ui->ProgressBar1->setValue(0);
}

void Tstart_f::IdHTTP1Work(qint64 received)
{
    // Clamped to the maximum, so bytes past the announced size leave the bar full.
    ui->ProgressBar1->setValue(static_cast<int>(qMin<qint64>(received, ui->ProgressBar1->maximum())));
}

void Tstart_f::showBusy(bool busy)
{
    // Each busy call pushes a wait cursor and each idle call pops one, so the two must come in
    // pairs.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    if (!busy)
        ui->ProgressBar1->hide(); // the download and its check are over
}

// The update asked before it started the installer.
void Tstart_f::closeForUpdate()
{
    endProgram();
}

// A new login loads the visit's records again, dropping rows typed on the code tabs: the
// typed work is answered for before the log-out.
void Tstart_f::Logout1Click()
{
    // Refused unsaved work keeps the current login.
    if (!askBeforeClosing())
        return;
    setWindowTitle(QStringLiteral("KeltoLog V.1 "));
    // Made on the heap with this window as parent. When accepted it is kept, and when refused it
    // is deleted below.
    auto *login = new TloginF(
        { .dm = m_services.dm,
            .showUserName = [this](const QString &name) { showStatus(Panel::User, name); },
            .openConnectionDialog =
                [this] {
                    const StartupFiles files = startupFiles();
                    TConnecting_F dialog(m_services.dm,
                        ConnectionSettingsFile(files.settingsFile, files.passPhraseFile), {}, this);
                    return dialog.exec() == QDialog::Accepted;
                },
            .enableVisitStep =
                [this] {
                    if (m_chain)
                        m_chain->enable(StartupTimer::Timer1);
                },
            // The end waits for CloseTimer.
            .endApplication = [] {} },
        this);
    if (login->exec() == QDialog::Accepted) {
        // The dialog stays with the window until the program ends.
        if (m_chain)
            m_chain->enable(StartupTimer::Timer1);
        showMaximized();
        return;
    }
    delete login;
    // A timer that is already pending is not scheduled twice.
    if (!m_closeTimer)
        m_closeTimer = m_services.scheduler.schedule(std::chrono::milliseconds(50), [this] {
            // Reset first, so the destructor has no finished timer to cancel.
            m_closeTimer.reset();
            guarded([this] { endProgram(); }); // the unsaved work was answered for at the log-out
        });
}

void Tstart_f::dxBarLargeButton23Click()
{
    const StartupFiles files = startupFiles();
    // The report gets the options file's folder with a trailing '/'.
    openVeskDebtReport(
        m_services.dm, m_services.update.opener, QFileInfo(files.optionsFile).absolutePath() + u'/', this);
}

} // namespace vintrak
