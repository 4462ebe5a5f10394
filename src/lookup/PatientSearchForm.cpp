/*
 * A frameless, always-on-top patient finder. Each change of the name edit rebuilds the search
 * condition and reopens SimpleSearchQuery, and each change of the address edit does the same
 * through the address search. The current row of that dataset feeds the details and status lines
 * and the history page, which loads visits or admissions for its hn. FCloseSec counts idle
 * seconds: any use resets it, and the one-second CloseTimer rejects the dialog after 60 of them.
 * ShowPatientSearchFor and SelectPatientHN run the finder modally and return an hn only when it
 * has the session's hn length.
 */
#include "lookup/PatientSearchForm.h"

#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "lookup/DialogPlacement.h"
#include "lookup/PatientFinder.h"
#include "lookup/PopupPlacement.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/format/Clock.h"
#include "ui_PatientSearchForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTableView>

namespace vintrak {

namespace {

    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;

    // Counted in ticks of the one-second CloseTimer.
    constexpr int kIdleSeconds = 60;
    const QString kThai = QStringLiteral("THAI");

    const QString kVisits
        = QStringLiteral("select o.vn, o.vstdate, o.vsttime, d.name as doctorname, s.name as spclty_name"
                         " from ovst o left outer join doctor d on d.code = o.doctor"
                         " left outer join spclty s on s.spclty = o.spclty"
                         " where o.hn = ? order by o.vn desc");
    const QString kAdmissions = QStringLiteral(
        "select i.an, i.regdate, i.regtime, i.dchdate, i.dchtime, d.name as dch_doctor_name, i.ward"
        " from ipt i left outer join doctor d on d.code = i.dch_doctor"
        " where i.hn = ? order by i.regdate desc, i.regtime desc");
    const QString kWardName = QStringLiteral("select name from ward where ward = ?");

    // Captions are UTF-8 because they hold Thai text; field names are Latin-1.
    QList<GridColumn> readOnlyColumns(std::initializer_list<std::pair<const char *, const char *>> columns)
    {
        QList<GridColumn> list;
        for (const auto &[caption, field] : columns)
            list << GridColumn::text(QString::fromUtf8(caption), QString::fromLatin1(field)).readOnly();
        return list;
    }

    DatasetGridView *addGrid(platform::dataset::ClientDataset &dataset, QList<GridColumn> columns,
        QWidget *panel, QLayout *layout, const QString &name)
    {
        auto *grid = new DatasetGridView(dataset, std::move(columns), panel);
        grid->setObjectName(name);
        grid->setNavigatorVisible(false);
        // With no edit triggers and a hidden navigator, the grids only browse rows.
        grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->tableView()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        layout->addWidget(grid);
        return grid;
    }

    QRect screenOf(const QWidget *widget)
    {
        const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
        // A fixed geometry is used only when no screen is known.
        return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    }

} // namespace

TPatientSearchForm::TPatientSearchForm(const LookupServices &services, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_ui(std::make_unique<Ui::TPatientSearchForm>())
    , CloseTimer(services.scheduler, std::chrono::seconds(1), [this] { closeTick(); })
{
    m_ui->setupUi(this);
    setMouseTracking(true);

    m_grid = addGrid(SimpleSearchQuery,
        readOnlyColumns({ { "CID", "code" }, { "ชื่อผู้ป่วย", "ptname" }, { "HN", "hn" }, { "บิดา", "fathername" },
            { "มารดา", "mathername" } }),
        m_ui->gridPanel, m_ui->gridLayout, QStringLiteral("DBGrid"));
    m_visitGrid = addGrid(VisitCDS,
        readOnlyColumns({ { "vn", "vn" }, { "วันที่", "vstdate" }, { "เวลา", "vsttime" },
            { "แพทย์", "doctorname" }, { "แผนก", "spclty_name" } }),
        m_ui->visitTabGridPanel, m_ui->visitTabGridLayout, QStringLiteral("VisitGrid"));
    m_admitGrid = addGrid(IptAdmCDS,
        readOnlyColumns({ { "AN", "an" }, { "วันที่ Admit", "regdate" }, { "เวลา", "regtime" },
            { "วันที่ D/C", "dchdate" }, { "เวลา D/C", "dchtime" }, { "แพทย์", "dch_doctor_name" } }),
        m_ui->admitTabGridPanel, m_ui->admitTabGridLayout, QStringLiteral("IptAdmGrid"));

    // Any movement, reload or change of the result rows counts as use and restarts the idle count.
    const auto used = [this] { FCloseSec = 0; };
    connect(&SimpleSearchQuery, &platform::dataset::ClientDataset::currentChanged, this, [this, used] {
        used();
        // The address is refreshed on every row change while the checkbox is ticked.
        if (m_ui->ShowAddressCheckBox->isChecked())
            guarded([this] { showAddress(); });
    });
    connect(&SimpleSearchQuery, &platform::dataset::ClientDataset::reset, this, used);
    connect(&SimpleSearchQuery, &platform::dataset::ClientDataset::rowChanged, this, used);
    connect(&IptAdmCDS, &platform::dataset::ClientDataset::currentChanged, this, [this] {
        // The ward line is updated only when there is an admission row to read.
        if (!IptAdmCDS.isEmpty())
            guarded([this] {
                const QString ward = IptAdmCDS.value(QStringLiteral("ward")).toString();
                m_ui->wardLabel->setText(QStringLiteral("Ward : ") + ward + QStringLiteral(" : ")
                    + m_services.dm.GetSQLValue(kWardName, { ward }).toString());
            });
    });

    // Each keystroke reruns the search; errors are handled by runGuarded instead of escaping the
    // slot.
    connect(m_ui->SimpleSearChEdit, &QLineEdit::textChanged, this,
        [this] { guarded([this] { searchByName(); }); });
    connect(m_ui->SimpleSearchHnEdit, &QLineEdit::textChanged, this,
        [this] { guarded([this] { searchByAddress(); }); });
    connect(m_ui->Office97Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->Office97Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        m_ui->Office97Button3, &QPushButton::clicked, this, [this] { guarded([this] { showHistory(); }); });
    connect(m_ui->Office97Button4, &QPushButton::clicked, this, [this] { m_ui->pages->setCurrentIndex(0); });
    // Tab 0 loads visits and any other tab loads admissions, each for the current result row at
    // the moment of the switch.
    connect(m_ui->historyTabs, &QTabWidget::currentChanged, this,
        [this](int tab) { guarded([this, tab] { tab == 0 ? loadVisits() : loadAdmissions(); }); });
    // Both edits route their key presses and releases through filterSearchKeys.
    m_ui->SimpleSearChEdit->installEventFilter(this);
    m_ui->SimpleSearchHnEdit->installEventFilter(this);

    m_ui->pages->setCurrentIndex(0);
    // Thai input is set here and again on every show.
    SetInputLanguage(kThai, m_services.keyboardLayouts, m_services.dm.session().keyboardLayouts);
    CloseTimer.start();
}

TPatientSearchForm::~TPatientSearchForm() = default;

void TPatientSearchForm::guarded(const std::function<void()> &handler)
{
    platform::datawidgets::runGuarded(this, handler);
}

int TPatientSearchForm::ShowDialog(QWidget *parentControl)
{
    aParent = parentControl;
    // The dialog is placed before exec, from the control it was opened for.
    PositDialog();
    return exec();
}

void TPatientSearchForm::PositDialog()
{
    // Without a control, Qt's default placement is kept.
    if (!aParent)
        return;
    move(patientFinderPosition(
        aParent->mapToGlobal(QPoint(0, 0)), aParent->height(), size(), screenOf(aParent)));
}

QString TPatientSearchForm::chosenHn() const
{
    // An inactive result set gives no hn.
    if (!SimpleSearchQuery.isActive())
        return {};
    // A row with a code wins over the typed text. Either way the hn must have the session's
    // length: with length 9, "12345" gives empty and "000012345" is returned.
    const QString hn = chosenFromRow() ? SimpleSearchQuery.value(QStringLiteral("code")).toString().trimmed()
                                       : m_ui->SimpleSearChEdit->text().trimmed();
    return hn.size() == m_services.dm.session().hnLength ? hn : QString();
}

bool TPatientSearchForm::chosenFromRow() const
{
    return SimpleSearchQuery.isActive() && !SimpleSearchQuery.isEmpty()
        && !SimpleSearchQuery.value(QStringLiteral("code")).toString().isEmpty();
}

void TPatientSearchForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ui->pages->setCurrentIndex(0);
    SetInputLanguage(kThai, m_services.keyboardLayouts, m_services.dm.session().keyboardLayouts);
    m_ui->SimpleSearChEdit->setFocus();
    // Each show resets the phonetic option to unticked and disabled.
    m_ui->SoundexCheck->setChecked(false);
    m_ui->SoundexCheck->setEnabled(false);
}

void TPatientSearchForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The border is drawn slightly past the edges so it lines up with the rounded mask set in
    // resizeEvent.
    painter.drawRoundedRect(QRect(-1, -1, width() + 3, height() + 1), RoundCorners, RoundCorners);
}

void TPatientSearchForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width() + 1, height()), RoundCorners, RoundCorners);
    // The mask is recomputed on every resize, so the clipped window shape follows the size.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// Dragged by any point of its own surface, as it has no caption.
void TPatientSearchForm::mousePressEvent(QMouseEvent *event)
{
    FCloseSec = 0;
    // The offset from the frame's top-left keeps the grabbed point under the cursor while
    // mouseMoveEvent moves the window.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TPatientSearchForm::mouseMoveEvent(QMouseEvent *event)
{
    FCloseSec = 0;
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

bool TPatientSearchForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true from filterSearchKeys swallows the key before the edit or the dialog sees it.
    const bool pressed = event->type() == QEvent::KeyPress;
    if ((pressed || event->type() == QEvent::KeyRelease)
        && (watched == m_ui->SimpleSearChEdit || watched == m_ui->SimpleSearchHnEdit))
        return filterSearchKeys(static_cast<QLineEdit *>(watched), static_cast<QKeyEvent *>(event), !pressed);
    return QDialog::eventFilter(watched, event);
}

bool TPatientSearchForm::filterSearchKeys(QLineEdit *edit, QKeyEvent *key, bool released)
{
    const bool isNameEdit = edit == m_ui->SimpleSearChEdit;
    const int code = key->key();
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    if (!released) {
        FCloseSec = 0;
        if (isNameEdit)
            m_ui->CIDLabel->clear();
        if (code == Qt::Key_Up || code == Qt::Key_Down) {
            // Up and Down are re-sent to the grid so the row moves while focus and typing stay in
            // the edit, with the cursor put back at the end.
            QKeyEvent moved(QEvent::KeyPress, code, key->modifiers());
            QApplication::sendEvent(m_grid->tableView(), &moved);
            edit->setFocus();
            edit->end(false);
            return true;
        }
        // Right at the end of the name jumps to the address edit when it can take focus. Returning
        // false still lets the edit handle the key.
        if (isNameEdit && code == Qt::Key_Right && edit->cursorPosition() == edit->text().size()) {
            if (m_ui->SimpleSearchHnEdit->isVisible() && m_ui->SimpleSearchHnEdit->isEnabled())
                m_ui->SimpleSearchHnEdit->setFocus();
            return false;
        }
        // Enter and Esc act when the key comes up; their press must not reach the dialog.
        return enter || code == Qt::Key_Escape;
    }
    // Auto-repeated releases are ignored, so holding Enter or Esc does not act more than once.
    if (key->isAutoRepeat())
        return false;
    if (code == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (enter) {
        accept();
        return true;
    }
    // Details are refreshed on release, after a press such as Up or Down has already moved the
    // row.
    if (isNameEdit)
        guarded([this] { showRowDetails(); });
    return false;
}

void TPatientSearchForm::searchByName()
{
    m_ui->StatusLabel->clear();
    FCloseSec = 0;
    // The Buddhist year is the Gregorian year plus 543, e.g. 2024 gives 2567, and it supplies the
    // hn year prefixes.
    const int buddhistYear = m_services.dm.clock().now().date().year() + 543;
    const PatientSearchCondition condition = patientSearchCondition(m_ui->SimpleSearChEdit->text(),
        m_services.dm.session().hnLength, buddhistYear, m_ui->SoundexCheck->isChecked());
    // SqlText keeps the statement without its row limit.
    SqlText = patientSearchStatement(condition);
    SimpleSearchQuery.close();
    // The row limit comes from LimitEdit.
    SimpleSearchQuery.open(findPatients(m_services.dm, condition, m_ui->LimitEdit->value()));
}

void TPatientSearchForm::searchByAddress()
{
    // A text change that arrives while a search is running is ignored. The flag is cleared before
    // rethrowing so a failed search does not block later ones.
    if (fbusysearch)
        return;
    fbusysearch = true;
    FCloseSec = 0;
    try {
        AddressSearch found = searchPatientsByAddress(m_services.dm, m_ui->SimpleSearchHnEdit->text());
        m_ui->StatusLabel->setText(found.statusText);
        SimpleSearchQuery.close();
        SimpleSearchQuery.open(found.patients);
    } catch (...) {
        fbusysearch = false;
        throw;
    }
    fbusysearch = false;
}

void TPatientSearchForm::showRowDetails()
{
    if (!SimpleSearchQuery.isActive() || SimpleSearchQuery.isEmpty())
        return;
    const auto details = patientDetails(m_services.dm,
        SimpleSearchQuery.value(QStringLiteral("code")).toString(), m_services.dm.clock().now().date());
    if (!details)
        return;
    m_ui->CIDLabel->setText(details->cardLabel);
    m_ui->StatusLabel->setText(details->ageText);
}

void TPatientSearchForm::showAddress()
{
    if (SimpleSearchQuery.isActive() && !SimpleSearchQuery.isEmpty())
        m_ui->StatusLabel->setText(
            PatientAddressText(m_services.dm, SimpleSearchQuery.value(QStringLiteral("code")).toString()));
}

void TPatientSearchForm::showHistory()
{
    m_ui->pages->setCurrentIndex(1);
    // If tab 0 is already current, no currentChanged signal fires, hence the explicit loadVisits
    // that follows.
    m_ui->historyTabs->setCurrentIndex(0);
    loadVisits();
}

void TPatientSearchForm::loadVisits()
{
    if (!SimpleSearchQuery.isActive() || SimpleSearchQuery.isEmpty())
        return;
    const QString hn = SimpleSearchQuery.value(QStringLiteral("code")).toString();
    m_ui->visitLabel->setText(QStringLiteral("HN : ") + hn + QStringLiteral(" ชื่อ ")
        + SimpleSearchQuery.value(QStringLiteral("ptname")).toString());
    VisitCDS.close();
    VisitCDS.open(requireRows(m_services.dm.GetCDSData(kVisits, { hn })));
}

void TPatientSearchForm::loadAdmissions()
{
    if (!SimpleSearchQuery.isActive() || SimpleSearchQuery.isEmpty())
        return;
    const QString hn = SimpleSearchQuery.value(QStringLiteral("code")).toString();
    m_ui->admitLabel->setText(QStringLiteral("HN : ") + hn + QStringLiteral(" ชื่อ ")
        + SimpleSearchQuery.value(QStringLiteral("ptname")).toString());
    IptAdmCDS.close();
    IptAdmCDS.open(requireRows(m_services.dm.GetCDSData(kAdmissions, { hn })));
}

void TPatientSearchForm::closeTick()
{
    // The count keeps rising while hidden, but the dialog is only rejected when it is visible.
    if (++FCloseSec >= kIdleSeconds && isVisible())
        reject();
}

void ShowPatientSearchFor(
    const LookupServices &services, QLineEdit *control, const std::function<void()> &onChosen)
{
    // The finder is parented to the control's window, with no parent when there is no control.
    TPatientSearchForm form(services, control ? control->window() : nullptr);
    // Nothing is written unless the dialog was accepted and there is a control to write to.
    if (form.ShowDialog(control) != QDialog::Accepted || !control)
        return;
    const QString hn = form.chosenHn();
    if (hn.isEmpty())
        return;
    control->setText(hn);
    // The cursor goes to the end when the hn came from a row, and to the start when it was typed.
    control->setCursorPosition(form.chosenFromRow() ? hn.size() : 0);
    if (onChosen)
        onChosen();
}

QString SelectPatientHN(const LookupServices &services, QWidget *mainWindow)
{
    TPatientSearchForm form(services, mainWindow);
    // Without a main window, Qt's default placement is kept.
    if (mainWindow)
        centreOn(form, mainWindow);
    return form.exec() == QDialog::Accepted ? form.chosenHn() : QString();
}

QString encrypt_password(const QString &)
{
    return {};
}

} // namespace vintrak
