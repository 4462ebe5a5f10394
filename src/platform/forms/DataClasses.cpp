// Grids, data sources and timers.
#include "platform/dataset/ClientDataset.h"
#include "platform/forms/ComponentState.h"
#include "platform/forms/DataGrid.h"
#include "platform/forms/DataSourceLink.h"
#include "platform/forms/FormTimer.h"
#include "platform/forms/StringGrid.h"
#include "platform/forms/TableHelpers.h"

#include <QHeaderView>

namespace vintrak::platform::forms::table {

namespace {

    constexpr int kGridEditing = 10; // goEditing
    constexpr int kGridRowSelect = 12; // goRowSelect
    constexpr qint64 kDefaultGridOptions = 0x1F; // the four lines and range selection

    ComponentClass stringGridClass()
    {
        using W = StringGrid;
        ComponentClass c = rowOf<W>(QStringLiteral("TStringGrid"), QStringLiteral("TWinControl"));
        PropertyDef options = property<W>(
            QStringLiteral("Options"), PropertyType::Set,
            [](W &w) {
                const QVariant stored = w.property(kGridOptions);
                return stored.isValid() ? stored : QVariant(kDefaultGridOptions);
            },
            [](W &w, const QVariant &v) {
                const qint64 bits = v.toLongLong();
                w.setProperty(kGridOptions, bits);
                w.setEditable(bits & (qint64(1) << kGridEditing));
                w.setSelectionBehavior(bits & (qint64(1) << kGridRowSelect) ? QAbstractItemView::SelectRows
                                                                            : QAbstractItemView::SelectItems);
            });
        options.enumType = &Enums::gridOption();
        c.properties = {
            property<W>(
                QStringLiteral("ColCount"), PropertyType::Integer,
                [](W &w) { return qint64(w.columnCount()); },
                [](W &w, const QVariant &v) { w.resizeGrid(v.toInt(), w.rowCount()); }),
            property<W>(
                QStringLiteral("RowCount"), PropertyType::Integer, [](W &w) { return qint64(w.rowCount()); },
                [](W &w, const QVariant &v) { w.resizeGrid(w.columnCount(), v.toInt()); }),
            property<W>(
                QStringLiteral("FixedCols"), PropertyType::Integer,
                [](W &w) { return qint64(w.fixedColumns()); },
                [](W &w, const QVariant &v) { w.setFixedColumns(v.toInt()); }),
            property<W>(
                QStringLiteral("FixedRows"), PropertyType::Integer,
                [](W &w) { return qint64(w.fixedRows()); },
                [](W &w, const QVariant &v) { w.setFixedRows(v.toInt()); }),
            property<W>(
                QStringLiteral("DefaultColWidth"), PropertyType::Integer,
                [](W &w) { return qint64(w.horizontalHeader()->defaultSectionSize()); },
                [](W &w, const QVariant &v) { w.horizontalHeader()->setDefaultSectionSize(v.toInt()); }),
            property<W>(
                QStringLiteral("DefaultRowHeight"), PropertyType::Integer,
                [](W &w) { return qint64(w.verticalHeader()->defaultSectionSize()); },
                [](W &w, const QVariant &v) { w.verticalHeader()->setDefaultSectionSize(v.toInt()); }),
            property<W>(
                QStringLiteral("Col"), PropertyType::Integer, [](W &w) { return qint64(w.currentColumn()); },
                [](W &w, const QVariant &v) { w.setCurrentCell(w.currentRow(), v.toInt()); }),
            property<W>(
                QStringLiteral("Row"), PropertyType::Integer, [](W &w) { return qint64(w.currentRow()); },
                [](W &w, const QVariant &v) { w.setCurrentCell(v.toInt(), w.currentColumn()); }),
            options,
            colorProperty(kColorWindow),
        };
        auto sizes = [](const QString &name, Qt::Orientation orientation) {
            auto header = [orientation](W &w) {
                return orientation == Qt::Horizontal ? w.horizontalHeader() : w.verticalHeader();
            };
            return IndexedPropertyDef { name, { PropertyType::Integer }, PropertyType::Integer,
                [header](QObject &o, const QVariantList &index) {
                    return QVariant(qint64(header(as<W>(o))->sectionSize(index.value(0).toInt())));
                },
                [header](QObject &o, const QVariantList &index, const QVariant &v) {
                    header(as<W>(o))->resizeSection(index.value(0).toInt(), v.toInt());
                } };
        };
        c.indexedProperties = {
            IndexedPropertyDef { QStringLiteral("Cells"), { PropertyType::Integer, PropertyType::Integer },
                PropertyType::Text,
                [](QObject &o, const QVariantList &index) {
                    return QVariant(as<W>(o).cell(index.value(0).toInt(), index.value(1).toInt()));
                },
                [](QObject &o, const QVariantList &index, const QVariant &v) {
                    W &grid = as<W>(o);
                    const int column = index.value(0).toInt();
                    const int row = index.value(1).toInt();
                    if (column < 0 || row < 0 || column >= grid.columnCount() || row >= grid.rowCount())
                        throw pascal::RuntimeError(
                            QStringLiteral("EInvalidOperation"), QStringLiteral("Grid index out of range"));
                    grid.setCell(column, row, v.toString());
                } },
            sizes(QStringLiteral("ColWidths"), Qt::Horizontal),
            sizes(QStringLiteral("RowHeights"), Qt::Vertical),
        };
        c.events = {
            signalEvent<W>(QStringLiteral("OnClick"), &W::currentCellChanged),
            signalEvent<W>(QStringLiteral("OnDblClick"), &W::cellDoubleClicked),
            // OnSelectCell(Sender; ACol, ARow: Integer; var CanSelect: Boolean); a handler that
            // fails keeps the current cell.
            EventDef { QStringLiteral("OnSelectCell"),
                [](QObject &o, EventFire fire) {
                    as<W>(o).setCanSelect([fire](int column, int row) {
                        QVariantList extra { qint64(column), qint64(row), true };
                        return fire(extra) && extra.value(2).toBool();
                    });
                } },
            // OnSetEditText(Sender; ACol, ARow: Integer; const Value: string)
            EventDef { QStringLiteral("OnSetEditText"),
                [](QObject &o, EventFire fire) {
                    QObject::connect(
                        &as<W>(o), &W::cellEdited, &o, [fire](int column, int row, const QString &text) {
                            QVariantList extra { qint64(column), qint64(row), text };
                            fire(extra);
                        });
                } },
        };
        return c;
    }

    ComponentClass dbGridClass()
    {
        using W = DataGrid;
        ComponentClass c = rowOf<W>(QStringLiteral("TDBGrid"), QStringLiteral("TWinControl"));
        c.properties = {
            property<W>(
                QStringLiteral("DataSource"), PropertyType::Component,
                [](W &w) { return QVariant::fromValue<QObject *>(w.dataSource()); },
                [](W &w, const QVariant &v) {
                    w.setDataSource(qobject_cast<DataSourceLink *>(v.value<QObject *>()));
                }),
            property<W>(
                QStringLiteral("ReadOnly"), PropertyType::Boolean, [](W &w) { return w.isReadOnly(); },
                [](W &w, const QVariant &v) { w.setReadOnly(v.toBool()); }),
            streamOnly(property<W>(QStringLiteral("Columns"), PropertyType::Collection, {},
                [](W &w, const QVariant &v) {
                    QList<DataGrid::Column> columns;
                    for (const QVariant &item : v.toList()) {
                        const QVariantMap p = item.toMap();
                        columns.append(DataGrid::Column { p.value(QStringLiteral("FieldName")).toString(),
                            p.value(QStringLiteral("Title.Caption")).toString(),
                            p.value(QStringLiteral("Width"), -1).toInt(),
                            p.value(QStringLiteral("Visible"), true).toBool(),
                            p.value(QStringLiteral("ReadOnly"), false).toBool() });
                    }
                    w.setColumns(columns);
                })),
        };
        // OnCellClick(Column: TColumn) and OnTitleClick(Column: TColumn) get no Sender.
        auto columnEvent = [](const char *name, void (W::*signal)(QObject *)) {
            EventDef def { QLatin1String(name), [signal](QObject &o, EventFire fire) {
                              QObject::connect(&as<W>(o), signal, &o, [fire](QObject *column) {
                                  QVariantList extra { QVariant::fromValue(column) };
                                  fire(extra);
                              });
                          } };
            def.withSender = false;
            return def;
        };
        c.events = {
            signalEvent<W>(QStringLiteral("OnDblClick"), &W::doubleClicked),
            columnEvent("OnCellClick", &W::cellClicked),
            columnEvent("OnTitleClick", &W::titleClicked),
            signalEvent<W>(QStringLiteral("OnColEnter"), &W::columnEntered),
            signalEvent<W>(QStringLiteral("OnColExit"), &W::columnExited),
        };
        return c;
    }

    ComponentClass columnClass()
    {
        using W = DataGridColumn;
        ComponentClass c = makeRow(QStringLiteral("TColumn"), QString(), ComponentKind::Abstract);
        c.properties = {
            property<W>(QStringLiteral("FieldName"), PropertyType::Text, [](W &w) { return w.fieldName(); }),
            property<W>(
                QStringLiteral("Index"), PropertyType::Integer, [](W &w) { return qint64(w.index()); }),
        };
        return c;
    }

    ComponentClass dataSourceClass()
    {
        using W = DataSourceLink;
        ComponentClass c
            = rowOf<W>(QStringLiteral("TDataSource"), QStringLiteral("TComponent"), ComponentKind::NonVisual);
        c.properties = { property<W>(
            QStringLiteral("DataSet"), PropertyType::Component,
            [](W &w) { return QVariant::fromValue<QObject *>(w.dataset()); },
            [](W &w, const QVariant &v) {
                QObject *object = v.value<QObject *>();
                auto *data = qobject_cast<dataset::ClientDataset *>(object);
                if (object && !data)
                    throw pascal::RuntimeError(QStringLiteral("EInvalidCast"),
                        QStringLiteral("%1 is no client dataset").arg(object->objectName()));
                w.setDataset(data);
            }) };
        return c;
    }

    ComponentClass timerClass()
    {
        using W = FormTimer;
        ComponentClass c
            = rowOf<W>(QStringLiteral("TTimer"), QStringLiteral("TComponent"), ComponentKind::NonVisual);
        c.properties = {
            property<W>(
                QStringLiteral("Enabled"), PropertyType::Boolean, [](W &w) { return w.isEnabled(); },
                [](W &w, const QVariant &v) { w.setEnabled(v.toBool()); }),
            property<W>(
                QStringLiteral("Interval"), PropertyType::Integer,
                [](W &w) { return qint64(w.intervalMs()); },
                [](W &w, const QVariant &v) { w.setIntervalMs(v.toInt()); }),
        };
        c.events = { signalEvent<W>(QStringLiteral("OnTimer"), &W::timeout) };
        return c;
    }

} // namespace

void addDataClasses(ComponentTable &table)
{
    table.add(stringGridClass());
    table.add(dbGridClass());
    table.add(columnClass());
    table.add(dataSourceClass());
    table.add(timerClass());
}

} // namespace vintrak::platform::forms::table
