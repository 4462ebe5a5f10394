#pragma once

// Builders for the rows of the standard component table; only the table's own files include
// this header.

#include "platform/forms/ComponentTable.h"
#include "platform/pascal/ScriptError.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace vintrak::platform::forms::table {

inline ComponentClass makeRow(const QString &name, const QString &parent, ComponentKind kind,
    std::function<QObject *(QWidget *)> create = {})
{
    ComponentClass row;
    row.name = name;
    row.parent = parent;
    row.kind = kind;
    row.create = std::move(create);
    return row;
}

// A row whose objects are a W made on their container.
template <class W>
ComponentClass rowOf(const QString &name, const QString &parent, ComponentKind kind = ComponentKind::Control)
{
    return makeRow(name, parent, kind, [](QWidget *container) -> QObject * { return new W(container); });
}

// The component as the widget type a row works on.
template <class W> W &as(QObject &component)
{
    auto *widget = qobject_cast<W *>(&component);
    if (!widget)
        throw pascal::RuntimeError(QStringLiteral("EInvalidCast"),
            QStringLiteral("%1 is not a %2")
                .arg(component.objectName(), QLatin1String(W::staticMetaObject.className())));
    return *widget;
}

template <class W>
PropertyDef property(const QString &name, PropertyType type, std::function<QVariant(W &)> read,
    std::function<void(W &, const QVariant &)> write = {})
{
    PropertyDef def;
    def.name = name;
    def.type = type;
    if (read)
        def.read = [read](QObject &o) { return read(as<W>(o)); };
    if (write)
        def.write = [write](QObject &o, const QVariant &v) { write(as<W>(o), v); };
    return def;
}

template <class W>
PropertyDef enumProperty(const QString &name, const EnumType &type, std::function<QVariant(W &)> read,
    std::function<void(W &, const QVariant &)> write)
{
    PropertyDef def = property<W>(name, PropertyType::Enum, std::move(read), std::move(write));
    def.enumType = &type;
    return def;
}

// A property the component only keeps for scripts (Tag), stored on the object.
PropertyDef storedProperty(const QString &name, PropertyType type, const char *key, const QVariant &initial);

PropertyDef facet(const QString &name, const QString &facetClass);

// Color, with the platform's default colour of the class.
PropertyDef colorProperty(qint32 initial);
constexpr qint32 kColorWindow = qint32(0xFF000005u);

inline PropertyDef streamOnly(PropertyDef def)
{
    def.access = PropertyAccess::StreamOnly;
    return def;
}

inline PropertyDef late(PropertyDef def)
{
    def.late = true;
    return def;
}

// A method without arguments or result (Clear, SetFocus).
template <class W> MethodDef method(const QString &name, std::function<void(W &)> call)
{
    return MethodDef { name, {}, std::nullopt, [call](QObject &o, const QVariantList &) {
                          call(as<W>(o));
                          return QVariant();
                      } };
}

// An event that a signal of the widget raises, whatever the signal's arguments.
template <class W, class Signal> EventDef signalEvent(const QString &name, Signal signal)
{
    return EventDef { name, [signal](QObject &o, EventFire fire) {
                         QObject::connect(&as<W>(o), signal, &o, [fire](auto &&...) { fireEvent(fire); });
                     } };
}

// Calls handler for every event of the type that reaches the widget; a true result stops the
// event there.
void hookEvent(QObject &target, QEvent::Type type, std::function<bool(QEvent *)> handler);

// Where mouse events of a widget arrive: the viewport of a scrolling widget.
inline QWidget &mouseTarget(QWidget &widget)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(&widget);
    return area ? *area->viewport() : widget;
}

// The rows of the standard table, by family.
void addBaseClasses(ComponentTable &table); // TComponent, TControl, TWinControl, the facets
void addControlClasses(ComponentTable &table); // labels, edits, buttons, boxes, lists, pickers, images
void addContainerClasses(ComponentTable &table); // TForm, panels, group boxes, page controls
void addDataClasses(ComponentTable &table); // grids, data sources, timers

} // namespace vintrak::platform::forms::table
