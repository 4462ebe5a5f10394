#pragma once

#include "platform/forms/ComponentClass.h"

#include <deque>

namespace vintrak::platform::forms {

// The facet behind Items and Lines: scripts see it as a TStrings over the control's lines.
inline constexpr char kStringsFacet[] = "TStrings";

// The component classes that forms can hold, by name (letter case aside).
class ComponentTable {
public:
    // TForm, the standard controls, containers, grids, data sources, timers and images, with
    // the abstract rows TComponent, TControl, TWinControl and the facets TFont and TStrings.
    static ComponentTable standard();

    // A row of the same name is replaced; a host adds its own classes this way.
    void add(ComponentClass cls);

    const ComponentClass *find(QStringView name) const;
    const ComponentClass *parentOf(const ComponentClass &cls) const;
    const std::deque<ComponentClass> &classes() const { return m_classes; }

    // The member of the class or of its nearest ancestor that has one of the name.
    const PropertyDef *findProperty(const ComponentClass &cls, QStringView name) const;
    const EventDef *findEvent(const ComponentClass &cls, QStringView name) const;

private:
    std::deque<ComponentClass> m_classes; // stable addresses
};

} // namespace vintrak::platform::forms
