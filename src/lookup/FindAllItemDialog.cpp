/*
 * Runs the item finder popup. Typing in SearChEdit starts SearchTimer, and each guarded tick calls
 * searchTick, which skips text already searched and otherwise builds the mode's statement through
 * itemSearchStatement and reloads SearchQuery, the dataset behind the one-column grid. The event
 * filter on the edit and the grid turns Up and Down into grid moves, and Enter or a double-click
 * into a choice; a choice writes the chosen name into aParent through writeInto and accepts. Setup
 * that needs the opener (placement, preset text, widths) waits for the first showEvent, so the
 * public In fields must be set before the dialog is shown.
 */
#include "lookup/FindAllItemDialog.h"

#include "data/YarvDM.h"
#include "lookup/ItemFinderModes.h"
#include "lookup/PopupPlacement.h"
#include "lookup/ScriptProvider.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/datawidgets/StoredColour.h"
#include "platform/os/EventPump.h"
#include "ui_FindAllItemDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>

namespace vintrak {

namespace {

    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;

    // The grid's only column and the chosen entry are both read by name; only some statements also
    // select display_color.
    const QString kName = QStringLiteral("name");
    const QString kDisplayColour = QStringLiteral("display_color");
    // Text containing this mark closes the dialog at the next tick.
    const QString kCloseMark = QStringLiteral("xxx");
    // Used by modes 4 and 15 in showEvent; a positive fforce_width is applied after them and
    // overrides the dialog width.
    constexpr int kDrugModeLineWidth = 390;
    constexpr int kDrugModeWidth = 400;

    // True for a typed double quote, single quote or backslash, each of which filterLineKeys turns
    // into a space.
    bool isTypedQuote(const QString &text)
    {
        return text == QStringLiteral("\"") || text == QStringLiteral("'") || text == QStringLiteral("\\");
    }

    // The main window's hidden edit that takes an entry when the opener names no control.
    QWidget *tempIcode()
    {
        // The first top-level widget with such a child wins; with none, aParent stays null and a
        // chosen entry is written nowhere.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *edit = top->findChild<QLineEdit *>(QStringLiteral("TempIcode")))
                return edit;
        }
        return nullptr;
    }

    void writeInto(QWidget *target, const QString &text)
    {
        // Bound edits and lookup combos take the entry through their own calls, a plain QLineEdit
        // just gets its text set, and any other widget, or null, is left as it is.
        if (auto *bound = qobject_cast<platform::datawidgets::DbLineEdit *>(target))
            bound->enterText(text);
        else if (auto *combo = qobject_cast<platform::datawidgets::DbLookupComboBox *>(target))
            combo->setKeyValue(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->setText(text);
    }

} // namespace

// SearchTimer runs on the services' scheduler at 200 ms, and each tick runs searchTick through
// runGuarded, as the grid's Enter and double-click do with chooseFromList.
TFindAllItemDialog::TFindAllItemDialog(const LookupServices &services, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_ui(std::make_unique<Ui::TFindAllItemDialog>())
    , SearchTimer(services.scheduler, std::chrono::milliseconds(200),
          [this] { platform::datawidgets::runGuarded(this, [this] { searchTick(); }); })
{
    m_ui->setupUi(this);
    addScriptProvider(m_services.dm, *this);
    // Starts far off screen; showEvent moves it over the opener on the first show.
    move(-1000, -2000);

    // Drug entries (mode 4) carry the colour that Zenvir gives an item; others draw plain.
    const auto itemColour = [this](const platform::dataset::RecordRef &entry) {
        // Looked up per entry: a statement without display_color gives -1, read as colour 0, and
        // zero or a negative value leaves the default colour (an invalid QColor).
        const int field = SearchQuery.fieldIndex(kDisplayColour);
        const qint64 colour = field < 0 ? 0 : entry.value(field).toLongLong();
        return colour > 0 ? platform::datawidgets::colourOfStoredValue(quint32(colour)) : QColor();
    };
    m_grid = new DatasetGridView(SearchQuery,
        { GridColumn::text(kName, kName).readOnly().textColouredBy(itemColour) }, m_ui->gridPanel);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setNavigatorVisible(false);
    m_ui->gridLayout->addWidget(m_grid);
    QTableView *table = m_grid->tableView();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Lets eventFilter turn Enter on the grid into a choice.
    table->installEventFilter(this);
    connect(table, &QTableView::doubleClicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { chooseFromList(); }); });
    // A click only moves the current row and hands focus back to the edit, so typing keeps going
    // into the search text.
    connect(table, &QTableView::clicked, this, [this] { m_ui->SearChEdit->setFocus(); });

    // The handler only starts the timer; the search itself happens at a tick.
    connect(m_ui->SearChEdit, &QLineEdit::textChanged, this, [this] { SearchTimer.start(); });
    m_ui->SearChEdit->installEventFilter(this);
}

TFindAllItemDialog::~TFindAllItemDialog() = default;

void TFindAllItemDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs on the first show only; later shows keep the placement and the text.
    if (m_placed)
        return;
    m_placed = true;
    if (!aParent)
        aParent = tempIcode();
    placeOverParent();
    // A preset fstext is shown with the caret after it and, when not blank, is searched at the
    // first tick started below.
    if (!fstext.isEmpty()) {
        m_ui->SearChEdit->setText(fstext);
        caretToEnd();
    }
    if (FMode == 4 || FMode == 15) {
        m_ui->SearChEdit->setFixedWidth(kDrugModeLineWidth);
        resize(kDrugModeWidth, height());
    }
    m_ui->OptionPanel->setVisible(FMode == 4);
    // Comes after the mode widths, so it wins: mode 4 with fforce_width 500 ends up 500 wide.
    if (fforce_width > 0)
        resize(fforce_width, height());
    if (!m_ui->SearChEdit->text().trimmed().isEmpty())
        SearchTimer.start();
    m_ui->SearChEdit->setFocus();
}

void TFindAllItemDialog::placeOverParent()
{
    if (!aParent)
        return;
    // One pixel wider than the opener; itemFinderPosition gets the opener's global top-left, its
    // height, this size and the screen's whole geometry, or a fixed 1920x1080 area when the opener
    // has no screen.
    resize(aParent->width() + 1, height());
    const QScreen *screen = aParent->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    move(itemFinderPosition(aParent->mapToGlobal(QPoint(0, 0)), aParent->height(), size(), area));
}

void TFindAllItemDialog::caretToEnd()
{
    // Clears any selection and puts the caret after the last character, so the next key appends.
    m_ui->SearChEdit->deselect();
    m_ui->SearChEdit->end(false);
}

bool TFindAllItemDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses and releases are handled; every other event passes on.
    const bool pressed = event->type() == QEvent::KeyPress;
    if (!pressed && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Every key on the edit goes to filterLineKeys, told whether this is the release.
    if (watched == m_ui->SearChEdit)
        return filterLineKeys(key, !pressed);
    // On the grid only Enter's press is taken, as a choice of the current row; other keys move the
    // grid as usual.
    if (watched == m_grid->tableView() && pressed
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        platform::datawidgets::runGuarded(this, [this] { chooseFromList(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFindAllItemDialog::filterLineKeys(QKeyEvent *key, bool released)
{
    const int code = key->key();
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    // Escape cancels on its press and on its release alike.
    if (code == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Enter chooses on a release that is not auto-repeat, so holding it chooses once; its press is
    // swallowed, so the edit never sees Enter.
    if (released) {
        if (enter && !key->isAutoRepeat())
            platform::datawidgets::runGuarded(this, [this] { chooseFromLine(); });
        return enter;
    }
    if (enter)
        return true;
    // Up and Down reach the grid as a fresh key press, moving its current row while focus and
    // caret stay in the edit.
    if (code == Qt::Key_Up || code == Qt::Key_Down) {
        QKeyEvent moved(QEvent::KeyPress, code, key->modifiers());
        QApplication::sendEvent(m_grid->tableView(), &moved);
        m_ui->SearChEdit->setFocus();
        caretToEnd();
        return true;
    }
    const QString typed = key->text();
    // Control and other non-printing keys pass through to the edit unchanged.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    // Typing appends: a selection is never replaced.
    if (m_ui->SearChEdit->hasSelectedText())
        caretToEnd();
    // Quotes and backslashes would end a literal of the statements that take the text.
    if (isTypedQuote(typed)) {
        // A space goes in and the key is consumed: typing O'Neil leaves O Neil.
        m_ui->SearChEdit->insert(QStringLiteral(" "));
        return true;
    }
    return false;
}

void TFindAllItemDialog::searchTick()
{
    const QString text = m_ui->SearChEdit->text();
    // Checked first, on the untrimmed text; the timer stops so no tick runs after the close.
    if (text.contains(kCloseMark)) {
        SearchTimer.stop();
        reject();
        return;
    }
    if (text.isEmpty()) {
        m_ui->SearChEdit->setFocus();
        SearchQuery.close();
        // Typing the last text again must search again: the list it found is gone.
        FLastSearchKeyword.clear();
        return;
    }
    // The trimmed text is compared, so a trailing space alone starts no new search.
    if (text.trimmed() == FLastSearchKeyword)
        return;
    search(text.trimmed());
}

void TFindAllItemDialog::search(const QString &text)
{
    // The timer is stopped while the list reloads, so a tick delivered by the event pump below
    // cannot start a search inside this one; the guard re-enables repaints and restarts the timer
    // on every exit, including the unknown-mode return and an exception.
    SearchTimer.stop();
    caretToEnd();
    QTableView *table = m_grid->tableView();
    table->setUpdatesEnabled(false);
    // Whatever the outcome, this text has had its search: a failing statement is reported
    // once, not at every tick.
    FLastSearchKeyword = text;
    const auto restart = qScopeGuard([this, table] {
        table->setUpdatesEnabled(true);
        SearchTimer.start();
    });

    ItemSearchInputs inputs;
    inputs.preText = FPreText;
    inputs.presetDosageForm = FPresetDosageForm;
    inputs.drugusageList = FDrugusageList;
    inputs.onlyActiveDrugs = FSearchOnlyActiveDrug;
    inputs.onlyDrugs = m_ui->SearchOnlyDrug->isChecked();
    const SessionState &session = m_services.dm.session();
    // A doctor code set on the dialog overrides the session's.
    inputs.doctorCode = fdoctorcode.isEmpty() ? session.doctorCode : fdoctorcode;
    inputs.loginName = session.loginName;
    inputs.drugAccessLevel = session.drugAccessLevel;
    const auto statement = itemSearchStatement(FMode, text, inputs, FSearchSQL);

    SearchQuery.close();
    // An unknown mode leaves the query closed and SqlText empty, so the list is empty and
    // chooseFromLine sees an inactive query.
    if (!statement) {
        SqlText.clear();
        return;
    }
    SqlText = statement->sql;
    SearchQuery.open(requireRows(m_services.dm.GetCDSData(statement->sql, statement->values)));
    // Puts the rows in name order before the nearest one is chosen.
    SearchQuery.setIndexFieldNames(kName);
    makeNearestRowCurrent(text);
    // The only column spans the dialog's width.
    table->setColumnWidth(0, width());
    m_ui->SearChEdit->setFocus();
    // Pending events are processed before the caret is put at the end once more.
    m_services.dm.eventPump().pump();
    caretToEnd();
}

// The first entry at or after the text in name order, as a partial-key search finds it.
void TFindAllItemDialog::makeNearestRowCurrent(const QString &text)
{
    // Linear scan with 1-based record numbers: names Amox, Para, Zinc and the text "b" stop at
    // index 1 and make record 2 current; when no name reaches the text, the current row stays as
    // it was.
    const int field = SearchQuery.fieldIndex(kName);
    for (int row = 0; row < SearchQuery.recordCount(); ++row) {
        if (SearchQuery.valueAt(row, field).toString().compare(text, Qt::CaseInsensitive) >= 0) {
            SearchQuery.setRecNo(row + 1);
            return;
        }
    }
}

void TFindAllItemDialog::chooseFromLine()
{
    // Enter may come before the tick that would search the latest text.
    const QString text = m_ui->SearChEdit->text().trimmed();
    // An empty text, or one already searched, uses the list as it stands.
    if (!text.isEmpty() && text != FLastSearchKeyword)
        search(text);
    // Without an open query (empty text or an unknown mode) the result is empty. Otherwise the
    // current name, trimmed, or empty with no rows, goes into aParent, and phrase modes then
    // replace an empty result with the typed text in FResultTExt only. The dialog is accepted in
    // every case.
    if (!SearchQuery.isActive()) {
        FResultTExt.clear();
    } else {
        FResultTExt = SearchQuery.isEmpty() ? QString() : SearchQuery.value(kName).toString().trimmed();
        writeInto(aParent, FResultTExt);
        if (FResultTExt.isEmpty() && isPhraseMode(FMode))
            FResultTExt = text;
    }
    accept();
}

void TFindAllItemDialog::chooseFromList()
{
    // Does nothing without a listed row; unlike chooseFromLine, the name is taken untrimmed.
    if (!SearchQuery.isActive() || SearchQuery.isEmpty())
        return;
    FResultTExt = SearchQuery.value(kName).toString();
    writeInto(aParent, FResultTExt);
    accept();
}

} // namespace vintrak
