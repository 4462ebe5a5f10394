#include "platform/forms/ComponentTable.h"

#include "platform/forms/TableHelpers.h"

namespace vintrak::platform::forms {

ComponentTable ComponentTable::standard()
{
    ComponentTable table;
    table::addBaseClasses(table);
    table::addControlClasses(table);
    table::addContainerClasses(table);
    table::addDataClasses(table);
    return table;
}

void ComponentTable::add(ComponentClass cls)
{
    for (ComponentClass &existing : m_classes) {
        if (existing.name.compare(cls.name, Qt::CaseInsensitive) == 0) {
            existing = std::move(cls);
            return;
        }
    }
    m_classes.push_back(std::move(cls));
}

const ComponentClass *ComponentTable::find(QStringView name) const
{
    for (const ComponentClass &cls : m_classes) {
        if (cls.name.compare(name, Qt::CaseInsensitive) == 0)
            return &cls;
    }
    return nullptr;
}

const ComponentClass *ComponentTable::parentOf(const ComponentClass &cls) const
{
    return cls.parent.isEmpty() ? nullptr : find(cls.parent);
}

namespace {

    template <class Def> const Def *findNamed(const std::vector<Def> &defs, QStringView name)
    {
        for (const Def &def : defs) {
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                return &def;
        }
        return nullptr;
    }

} // namespace

const PropertyDef *ComponentTable::findProperty(const ComponentClass &cls, QStringView name) const
{
    for (const ComponentClass *c = &cls; c; c = parentOf(*c)) {
        if (const PropertyDef *def = findNamed(c->properties, name))
            return def;
    }
    return nullptr;
}

const EventDef *ComponentTable::findEvent(const ComponentClass &cls, QStringView name) const
{
    for (const ComponentClass *c = &cls; c; c = parentOf(*c)) {
        if (const EventDef *def = findNamed(c->events, name))
            return def;
    }
    return nullptr;
}

} // namespace vintrak::platform::forms
