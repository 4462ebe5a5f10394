#include "platform/datawidgets/DatasetGridView.h"

#include "platform/datawidgets/DatasetItemDelegate.h"
#include "platform/datawidgets/ErrorGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace vintrak::platform::datawidgets {

DatasetGridView::DatasetGridView(ClientDataset &dataset, QList<GridColumn> columns, QWidget *parent)
    : QWidget(parent)
    , m_dataset(dataset)
    , m_model(new DatasetTableModel(dataset, std::move(columns), this))
    , m_view(new QTableView(this))
    , m_navigator(new DatasetNavigator(dataset, this))
    , m_footer(new QWidget(this))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DatasetItemDelegate(*m_model, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->installEventFilter(this);

    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(2, 0, 2, 0);
    footerLayout->addStretch();
    m_footer->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    layout->addWidget(m_navigator);

    connect(m_model, &DatasetTableModel::errorOccurred, this,
        [this](const QString &message) { showError(this, message); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            if (m_following || !current.isValid() || current.row() + 1 == m_dataset.recNo())
                return;
            const dataset::RowId target = m_dataset.rowIdAt(current.row());
            runGuarded(this, [&] { m_dataset.moveToRecord(target); });
        });
    connect(&m_dataset, &ClientDataset::currentChanged, this, &DatasetGridView::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DatasetGridView::updateFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DatasetGridView::updateFooter);
}

void DatasetGridView::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

void DatasetGridView::addFooterSummary(Summary kind, const QString &field, const QString &format)
{
    auto *label = new QLabel(m_footer);
    auto *layout = static_cast<QHBoxLayout *>(m_footer->layout());
    layout->insertWidget(layout->count() - 1, label);
    m_footerCells.append({ kind, field, format, label });
    m_footer->setVisible(true);
    updateFooter();
}

QString DatasetGridView::footerText(int summary) const
{
    return m_footerCells.at(summary).label->text();
}

void DatasetGridView::updateFooter()
{
    for (FooterCell &cell : m_footerCells) {
        const int field = m_dataset.isActive() ? m_dataset.fieldIndex(cell.field) : -1;
        double sum = 0;
        int count = 0;
        for (int row = 0; field >= 0 && row < m_dataset.recordCount(); ++row) {
            const QVariant v = m_dataset.valueAt(row, field);
            if (v.isNull())
                continue;
            ++count;
            sum += v.toDouble();
        }
        const QString value
            = cell.kind == Summary::Count ? QString::number(count) : QString::number(sum, 'f', 2);
        cell.label->setText(cell.format.arg(value));
    }
}

void DatasetGridView::followDataset(int row)
{
    m_following = true;
    if (row < 0)
        m_view->selectionModel()->clearCurrentIndex();
    else if (m_view->currentIndex().row() != row)
        m_view->setCurrentIndex(m_model->index(row, qMax(0, m_view->currentIndex().column())));
    m_following = false;
}

bool DatasetGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress && m_appendAllowed && m_dataset.isActive()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool atEnd = m_dataset.isEmpty() || m_view->currentIndex().row() == m_model->rowCount() - 1;
        const bool appending = m_dataset.state() == ClientDataset::State::Insert;
        if (key->key() == Qt::Key_Down && atEnd && !appending) {
            runGuarded(this, [&] { m_dataset.append(); });
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            runGuarded(this, [&] { m_dataset.insert(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vintrak::platform::datawidgets
