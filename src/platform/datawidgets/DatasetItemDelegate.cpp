/*
 * Chooses and fills the editor a dataset grid cell opens, using the column and field kind read
 * from the DatasetTableModel it was given. createEditor returns a combo box for columns that have
 * a lookup list, a calendar date-time box for date fields, and the Qt default editor otherwise.
 * setEditorData and setModelData recognise the editor by its type through qobject_cast, in the
 * same order, so all three must stay in step. A number box carries a dynamic property from
 * createEditor to setModelData, so a cell the user emptied can be told apart from the value the
 * box restored.
 */
#include "platform/datawidgets/DatasetItemDelegate.h"

#include "platform/datawidgets/DatasetTableModel.h"
#include "platform/datawidgets/DateDisplay.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>

namespace vintrak::platform::datawidgets {

namespace {

    // Set on a number box while the user has emptied its text.
    constexpr char kEmptied[] = "vintrak_emptied";

    // True for the three field kinds edited with a date-time box; an SqlTimeStamp field is edited
    // like a DateTime.
    bool isDateKind(dataset::FieldKind kind)
    {
        using dataset::FieldKind;
        return kind == FieldKind::Date || kind == FieldKind::DateTime || kind == FieldKind::SqlTimeStamp;
    }

} // namespace

DatasetItemDelegate::DatasetItemDelegate(const DatasetTableModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QWidget *DatasetItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn &column = m_model.column(index.column());
    // Lookup columns are tested first, so a lookup over a date field still gets a drop-down. Each
    // item's user data is the key that setModelData writes back.
    if (const LookupList *lookup = m_model.lookupList(index.column())) {
        auto *box = new QComboBox(parent);
        for (const LookupList::Entry &e : lookup->entries())
            box->addItem(e.display, e.key);
        return box;
    }
    const ClientDataset &ds = m_model.dataset();
    // A column with no field name, or with a name the dataset does not know, gets -1 and falls
    // through to the default editor.
    const int field = column.field.isEmpty() ? -1 : ds.fieldIndex(column.field);
    if (field >= 0 && isDateKind(ds.field(field).kind)) {
        auto *edit = new QDateTimeEdit(parent);
        edit->setCalendarPopup(true);
        // A Date field shows only the date; DateTime and SqlTimeStamp fields show the date and the
        // time to the minute.
        edit->setDisplayFormat(
            editFormat(ds.field(field).kind == dataset::FieldKind::Date ? DateDisplay::Date
                                                                        : DateDisplay::DateTimeMinutes));
        return edit;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A number box puts its last value back when its text is emptied (Enter commits after
    // that): whether the user emptied it is kept apart, for setModelData.
    if (auto *number = qobject_cast<QAbstractSpinBox *>(editor)) {
        // The typing happens in the spin box's inner line edit. textEdited fires only on user
        // input, so values set by code leave the flag as it was; before any typing the property is
        // unset and reads false.
        if (auto *text = number->findChild<QLineEdit *>()) {
            connect(text, &QLineEdit::textEdited, number,
                [number](const QString &typed) { number->setProperty(kEmptied, typed.trimmed().isEmpty()); });
        }
    }
    return editor;
}

void DatasetItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const LookupList *lookup = m_model.lookupList(index.column());
        // A key missing from the list, or no list at all, leaves the box with no selection (-1),
        // which setModelData treats as nothing to write.
        box->setCurrentIndex(lookup ? lookup->indexOfKey(value) : -1);
        return;
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
        // A null date opens the box at the current date and time, so committing without a change
        // stores that moment.
        edit->setDateTime(value.isNull() ? QDateTime::currentDateTime() : value.toDateTime());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DatasetItemDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // With no item selected, the cell keeps its old value.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentData(), Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
        model->setData(index, edit->dateTime(), Qt::EditRole);
        return;
    }
    // An emptied cell is empty, not the value the box put back.
    if (qobject_cast<QAbstractSpinBox *>(editor) && editor->property(kEmptied).toBool()) {
        // The flag follows the last edit: typing a number after emptying the box clears it, and
        // that number is stored through the default path.
        model->setData(index, QVariant(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void DatasetItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The frame is drawn only by a view, only on the view's current index, and only when that cell
    // is painted as selected.
    if (!view || view->currentIndex() != index || !(option.state & QStyle::State_Selected))
        return;
    painter->save();
    // A 2-pixel pen in the highlighted-text colour, inset so the frame stays inside the cell; save
    // and restore keep this pen and brush out of later painting.
    painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::HighlightedText), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter->restore();
}

} // namespace vintrak::platform::datawidgets
