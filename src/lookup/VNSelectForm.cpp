#include "lookup/VNSelectForm.h"

#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "lookup/DialogPlacement.h"
#include "lookup/ScriptProvider.h"
#include "lookup/VisitList.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/format/Clock.h"
#include "ui_VNSelectForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTableView>

namespace vintrak {

namespace {

    using platform::datawidgets::DatasetGridView;
    using platform::datawidgets::GridColumn;

    const QString kInvalidVisit = QStringLiteral("Invalid vn selected");
    const QColor kTodayBackground = QColor(0x87, 0xce, 0xfa);

    const QString kDateField = QStringLiteral("vstdate");

    struct VisitColumn {
        QString caption;
        QString field; // empty: the row number
        int width;
    };

    const VisitColumn kColumns[] = {
        { QStringLiteral("ลำดับ"), {}, 45 },
        { QStringLiteral("วันที่"), kDateField, 85 },
        { QStringLiteral("vsttime"), QStringLiteral("vsttime"), 60 },
        { QStringLiteral("pttype"), QStringLiteral("pttype"), 29 },
        { QStringLiteral("pttypename"), QStringLiteral("pttypename"), 188 },
        { QStringLiteral("pttypeno"), QStringLiteral("pttypeno"), 128 },
        { QStringLiteral("แผนก"), QStringLiteral("spclty_name"), 89 },
        { QStringLiteral("ค้างชำระ"), QStringLiteral("remain_money"), 87 },
    };

} // namespace

TVNSelectForm::TVNSelectForm(TYarvDM &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_ui(std::make_unique<Ui::TVNSelectForm>())
{
    m_ui->setupUi(this);
    addScriptProvider(m_dm, *this);

    const auto todayOnBlue = [this](const platform::dataset::RecordRef &visit) {
        return visit.value(kDateField).toDate() == today() ? kTodayBackground : QColor();
    };
    QList<GridColumn> columns;
    for (const VisitColumn &column : kColumns) {
        if (column.field.isEmpty())
            columns << GridColumn::rowNumber(column.caption);
        else if (column.field == kDateField)
            columns << GridColumn::text(column.caption, column.field).readOnly().colouredBy(todayOnBlue);
        else
            columns << GridColumn::text(column.caption, column.field).readOnly();
    }

    m_grid = new DatasetGridView(Vcds, columns, m_ui->visitGridPanel);
    m_grid->setNavigatorVisible(false);
    // vn is the key of a visit, never null: its count is the number of rows.
    m_grid->addFooterSummary(DatasetGridView::Summary::Count, QStringLiteral("vn"));
    m_grid->setObjectName(QStringLiteral("vnGrid"));
    m_ui->visitGridLayout->addWidget(m_grid);
    m_grid->followInTabOrder(m_ui->SeSkinEdit1); // below the name, above the tick box and buttons
    QTableView *table = m_grid->tableView();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(false);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        table->setColumnWidth(i, kColumns[i].width);

    connect(m_ui->SeSkinButton2, &QPushButton::clicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { confirm(); }); });
    // A visit is chosen from the list itself too: Enter or a double-click on its row is "ตกลง".
    table->installEventFilter(this);
    connect(table, &QAbstractItemView::doubleClicked, this,
        [this] { platform::datawidgets::runGuarded(this, [this] { confirm(); }); });
    connect(m_ui->SeSkinButton1, &QPushButton::clicked, this, &TVNSelectForm::reject);
}

TVNSelectForm::~TVNSelectForm() = default;

QDate TVNSelectForm::today() const
{
    return m_dm.clock().now().date();
}

void TVNSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again within one opening (restored after a minimise): the list and the row
    // the user is on stay.
    if (m_opened)
        return;
    m_opened = true;
    centreOn(*this, nullptr);
    platform::datawidgets::runGuarded(this, [this] { loadVisits(); });
    m_grid->tableView()->setFocus();
}

bool TVNSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->tableView() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            platform::datawidgets::runGuarded(this, [this] { confirm(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVNSelectForm::loadVisits()
{
    Vcds.close();
    Vcds.open(patientVisits(m_dm, fHN_));
    // The design's widths, widened where a text would be cut.
    QTableView *table = m_grid->tableView();
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        table->resizeColumnToContents(i);
        table->setColumnWidth(i, qMax(kColumns[i].width, table->columnWidth(i)));
    }
    m_ui->SeSkinEdit1->setText(visitChooserPatientName(m_dm, fHN_));
    m_ui->SeSkinEdit2->setText(fHN_);
}

void TVNSelectForm::confirm()
{
    const QVariant visitDate = Vcds.isEmpty() ? QVariant() : Vcds.value(kDateField);
    if (!mayChooseVisit(visitDate, today(), m_ui->VisitInDayCheck->isChecked())) {
        m_dm.messages().showMessage(kInvalidVisit);
        return;
    }
    fVN_ = Vcds.isEmpty() ? QString() : Vcds.value(QStringLiteral("vn")).toString();
    accept();
}

void TVNSelectForm::reject()
{
    fVN_.clear();
    QDialog::reject();
}

void TVNSelectForm::done(int result)
{
    m_opened = false;
    QDialog::done(result);
}

} // namespace vintrak
