#pragma once

#include "platform/forms/FormBuilder.h"
#include "platform/pascal/Engine.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace vintrak::platform::forms {

// The script side of the component table for one engine: an adapter class per row, one script
// object per component (so that Sender = Button1 holds), and the form's host object, whose
// members are its components. Scripts derive their form classes from TForm, which stays a
// name only the host knows, so that members the unit does not declare are looked up on the
// host object.
class ScriptBinding {
public:
    // Declares the enumerations and colours and registers the classes of the rows (but TForm
    // and the facets); before the engine loads its unit.
    ScriptBinding(pascal::Engine &engine, const ComponentTable &table);
    ~ScriptBinding();
    ScriptBinding(const ScriptBinding &) = delete;
    ScriptBinding &operator=(const ScriptBinding &) = delete;

    // The host object of the form, whose properties are its named components.
    pascal::Value formObject(const BuiltForm &form);
    // The instance of the unit's form class, which scripts see in place of the form itself.
    void setFormInstance(QObject *form, const pascal::Value &instance);

    // The script object of a component of a bound form, or the one a script handed over; nil
    // for null.
    pascal::Value objectFor(QObject *object);
    // The component behind a script object (nil gives null); raises a script error for an
    // object that is none.
    QObject *componentOf(const pascal::Value &value);

    // Lets go of the script objects it holds, before the engine goes (no script value may
    // outlive its engine); the adapter classes stay until the binding goes.
    void releaseObjects();

    pascal::Value toScript(const QVariant &value, PropertyType type);
    QVariant fromScript(const pascal::Value &value, PropertyType type);

private:
    const pascal::ObjectClass &adapter(const ComponentClass &cls);
    void addMembers(pascal::ObjectClass &adapter, const ComponentClass &cls);
    std::shared_ptr<pascal::ObjectClass> stringsAdapter();
    void remember(QObject *object, const pascal::Value &value);

    pascal::Engine &m_engine;
    const ComponentTable &m_table;
    QHash<const ComponentClass *, std::shared_ptr<pascal::ObjectClass>> m_adapters;
    std::vector<std::shared_ptr<pascal::ObjectClass>> m_formClasses;
    QHash<const QObject *, const ComponentClass *> m_rows; // the components of bound forms
    QHash<const QObject *, pascal::Value> m_objects; // their script objects, made on first use
    QHash<const QObject *, std::vector<pascal::Value>> m_lineObjects; // the objects of their Items
    QObject m_watcher; // context of the connections that forget destroyed objects
    QObject *m_form = nullptr;
    pascal::Value m_formInstance;
};

} // namespace vintrak::platform::forms
