/*
 * Shows one checklist as a dialog. A group box holds one page per tab, and each page is a grid
 * over that tab's copy of the catalogue rows, with a tick column and a read-only name. The
 * constructor only builds widgets. The rows are read from the catalogue on the first show, and
 * after that first load the first list gets focus. Select-all boxes, where a tab has them, tick or
 * grey every row of that tab. Save appends the ticked types to the target's visit rows and then
 * closes the dialog. The formula button opens the ICD10 formula dialog for the session's visit.
 */
#include "clinical/checklists/ChecklistWindow.h"

#include "clinical/checklists/ChecklistTarget.h"
#include "clinical/checklists/icd10_for_Special_pp_f.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vintrak {

namespace {

    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;
    using platform::datawidgets::runGuarded;

    const QString kSaveCaption = QStringLiteral("บันทึก");
    const QString kIcd10FormulaCaption = QStringLiteral("บันทึก ICD10 (สูตร)");
    const QString kCheckAllCaption = QStringLiteral("เลือกทั้งหมด");
    const QString kUnCheckCaption = QStringLiteral("ไม่เลือก");
    const QString kTickCaption = QStringLiteral("Check");
    constexpr int kTickColumnWidth = 44;
    constexpr QSize kWindowSize(900, 640);

} // namespace

// Builds every page from the definition before any data exists. The grids bind to the tab datasets
// now, and those datasets stay empty until showEvent loads them.
ChecklistWindow::ChecklistWindow(
    TYarvDM &dm, UserQuestions &questions, ChecklistTarget &target, ChecklistId id, QWidget *parent)
    : RecordWindow(questions, checklistDefinition(id).caption, parent)
    , m_dm(dm)
    , m_questions(questions)
    , m_target(target)
    , m_checklist(dm, id)
{
    const ChecklistDefinition &definition = m_checklist.definition();
    setObjectName(definition.className);
    setWindowTitle(definition.caption);

    auto *group = new QGroupBox(definition.groupCaption, this);
    m_pages = new platform::datawidgets::PageControl(group);
    m_pages->setTabThickness(definition.layout.tabThickness);
    // Pages are added in tab order from 1, so m_grids ends up in the same order as the tabs.
    for (int tab = 1; tab <= m_checklist.tabCount(); ++tab)
        m_pages->addTab(buildTab(tab), definition.tabs.at(tab - 1).caption);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pages);

    auto *bottom = new QHBoxLayout;
    if (definition.offersIcd10Formula) {
        auto *formula = new QPushButton(kIcd10FormulaCaption, this);
        connect(formula, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { openIcd10Formula(); }); });
        bottom->addWidget(formula);
    }
    bottom->addStretch();
    m_save = new QPushButton(kSaveCaption, this);
    m_save->setObjectName(QStringLiteral("cxButton2"));
    m_save->setDefault(true); // Enter in a grid confirms
    connect(m_save, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { confirm(); }); });
    bottom->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(8);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);

    // Every window starts at 900×640. A window that is not resizable is also pinned at that size,
    // and only the first checklist window opens maximised.
    if (definition.layout.resizable)
        resize(kWindowSize);
    else
        setFixedSize(kWindowSize);
    if (definition.layout.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

ChecklistWindow::~ChecklistWindow() = default;

// The tick column writes kTicked or kUnticked into the catalogue's tick field of the tab's copy,
// so a tick replaces the type's code in that copy. The footer counts rows by the key field.
QWidget *ChecklistWindow::buildTab(int tab)
{
    const ChecklistDefinition &definition = m_checklist.definition();
    const ChecklistCatalogue &catalogue = *definition.catalogue;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const SelectAllBoxes &boxes : definition.selectAllBoxes) {
        if (boxes.tab == tab)
            addSelectAllBoxes(page, layout, boxes);
    }

    QList<GridColumn> columns {
        GridColumn::check(kTickCaption, catalogue.tickField, Checklist::kTicked, Checklist::kUnticked)
            .grey(Checklist::kGrey)
            .greyOthers(),
        GridColumn::text(QString(), catalogue.nameField).readOnly(),
    };
    auto *grid = new DatasetGridView(m_checklist.tabRows(tab), columns, page);
    grid->setNavigatorVisible(false);
    grid->addFooterSummary(DatasetGridView::Summary::Count, catalogue.keyField);
    grid->tableView()->verticalHeader()->setDefaultSectionSize(definition.layout.rowHeight);
    grid->tableView()->setColumnWidth(0, kTickColumnWidth);
    grid->setSpaceTicks(0);
    layout->addWidget(grid);
    // showEvent relies on the first entry being tab 1's grid.
    m_grids.push_back(grid);
    return page;
}

void ChecklistWindow::addSelectAllBoxes(QWidget *page, QVBoxLayout *pageLayout, const SelectAllBoxes &boxes)
{
    auto *checkAll = new QCheckBox(kCheckAllCaption, page);
    checkAll->setObjectName(boxes.checkAllName);
    auto *unCheck = new QCheckBox(kUnCheckCaption, page);
    unCheck->setObjectName(boxes.unCheckName);
    // Ticking a box unticks its partner first; unticking one changes no row.
    connect(checkAll, &QCheckBox::toggled, this, [this, unCheck, tab = boxes.tab](bool ticked) {
        if (!ticked)
            return;
        // Unticking the partner fires its own toggled(false), which returns at once. The partner's
        // handler therefore never touches the rows, and only this tab's tick or grey pass runs.
        unCheck->setChecked(false);
        runGuarded(this, [&] { m_checklist.tickAll(tab); });
    });
    connect(unCheck, &QCheckBox::toggled, this, [this, checkAll, tab = boxes.tab](bool ticked) {
        if (!ticked)
            return;
        checkAll->setChecked(false);
        runGuarded(this, [&] { m_checklist.greyAll(tab); });
    });
    auto *panel = new QHBoxLayout;
    panel->addWidget(checkAll);
    panel->addWidget(unCheck);
    panel->addStretch();
    pageLayout->addLayout(panel);
}

// Loads only on the first show. m_loaded is set before the load, so a load that fails is not
// retried when the dialog is shown again.
void ChecklistWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_pages->setCurrentIndex(0);
    runGuarded(this, [this] { m_checklist.load(); });
    std::vector<const platform::dataset::ClientDataset *> tabs;
    for (int tab = 1; tab <= m_checklist.tabCount(); ++tab)
        tabs.push_back(&m_checklist.tabRows(tab));
    m_shownValues.take(tabs);
    // The nurse starts in the first tab's list, on its first row.
    QTableView *firstList = m_grids.front()->tableView();
    // A tab whose condition matches no catalogue row leaves the list empty, and then no current
    // row is set.
    if (firstList->model()->rowCount() > 0)
        firstList->setCurrentIndex(firstList->model()->index(0, 0));
    firstList->setFocus(Qt::TabFocusReason);
}

// If Checklist::confirm raises, accept() is skipped and the dialog stays open. Rows appended
// before the failure remain in the target's dataset.
void ChecklistWindow::confirm()
{
    m_checklist.confirm(m_target);
    accept();
}

// The formula dialog needs a current visit. Without a vn the user sees kNoVisitNumber and nothing
// opens. Otherwise the dialog runs modally with the session's vn and hn.
void ChecklistWindow::openIcd10Formula()
{
    if (m_dm.session().vn.isEmpty()) {
        platform::datawidgets::showError(this, kNoVisitNumber);
        return;
    }
    Ticd10_for_Special_pp_f formula(m_dm, m_questions, this);
    formula.fvn = m_dm.session().vn;
    formula.fhn = m_dm.session().hn;
    formula.exec();
}

} // namespace vintrak
