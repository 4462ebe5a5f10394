#pragma once

#include "platform/forms/ControlConstants.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vintrak::platform::forms {

// What a property, an index or an argument holds. It decides how a stream value and a script
// value become the QVariant that a row's functions take and give.
enum class PropertyType {
    Text, // QString
    Char, // QChar
    Integer, // qint64
    Boolean, // bool
    Float, // double
    DateTime, // double, days since 1899-12-30
    Enum, // qint64 ordinal of `enumType`
    Set, // qint64 with bit n for the n-th value of `enumType`
    Color, // qint64 TColor
    Strings, // QStringList; streams only (Items.Strings, Lines.Strings)
    Binary, // QByteArray; streams only (Picture.Data, Glyph.Data)
    Collection, // QVariantList of QVariantMap, one per item; streams only (Columns)
    Component, // QObject *; a stream names the component, applied once all are built
    Facet, // a part of the component with properties of its own (Font, Items); not assigned
};

// Where a property can be reached from.
enum class PropertyAccess { StreamAndScript, StreamOnly, ScriptOnly };

struct PropertyDef {
    QString name;
    PropertyType type = PropertyType::Text;
    std::function<QVariant(QObject &component)> read; // empty: scripts cannot read it
    std::function<void(QObject &component, const QVariant &value)> write; // empty: read-only
    const EnumType *enumType = nullptr; // Enum and Set
    QString facetClass; // Facet: the row of the part, whose functions take the same object
    PropertyAccess access = PropertyAccess::StreamAndScript;
    // Applied after the component's other stream properties, as the platform does once a
    // component is loaded (an ItemIndex streamed before the Items).
    bool late = false;
};

// A script property with index arguments: Cells[column, row], Selected[i].
struct IndexedPropertyDef {
    QString name;
    std::vector<PropertyType> index;
    PropertyType type = PropertyType::Text;
    std::function<QVariant(QObject &component, const QVariantList &index)> read;
    std::function<void(QObject &component, const QVariantList &index, const QVariant &value)> write;
    bool isDefault = false;
};

struct MethodDef {
    QString name;
    std::vector<PropertyType> params;
    std::optional<PropertyType> result; // none: a procedure
    std::function<QVariant(QObject &component, const QVariantList &args)> call;
};

// Calls the script method bound to an event. `extra` holds the arguments after Sender (a
// QChar Key, a qint64 Action, a QObject * that scripts receive as its object); after the call it holds what
// the method left in its var parameters. False when the method ended with an error, which the guard has
// shown.
using EventFire = std::function<bool(QVariantList &extra)>;
inline bool fireEvent(const EventFire &fire)
{
    QVariantList none;
    return fire(none);
}

struct EventDef {
    QString name; // "OnClick"
    // Makes the component call fire whenever the event happens.
    std::function<void(QObject &component, EventFire fire)> connect;
    // The method gets the component as Sender before the other arguments (not so
    // OnCellClick(Column)).
    bool withSender = true;
};

enum class ComponentKind {
    Control, // a widget placed on its parent
    Container, // a widget that holds the controls streamed inside it
    NonVisual, // a QObject owned by the form
    Abstract, // a parent row only (TControl); nothing is made of it
    Facet, // a part of a component (TFont), reached through a Facet property
};

// One row of the component table: what a stream's class becomes and what scripts reach of it.
// A row also has the properties, events and members of its parent row, unless it has its own
// of the same name.
struct ComponentClass {
    QString name;
    QString parent;
    ComponentKind kind = ComponentKind::Abstract;
    // Makes the object. parent is the container the stream places it in (the form for
    // non-visual components).
    std::function<QObject *(QWidget *parent)> create;
    std::vector<PropertyDef> properties;
    std::vector<IndexedPropertyDef> indexedProperties;
    std::vector<MethodDef> methods;
    std::vector<EventDef> events;
};

} // namespace vintrak::platform::forms
