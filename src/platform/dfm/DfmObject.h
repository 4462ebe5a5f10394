#pragma once

#include "platform/dfm/DfmValue.h"

#include <QString>

#include <optional>
#include <vector>

namespace vintrak::platform::dfm {

// object: a new component; inherited: one that the ancestor form already has;
// inline: a frame placed on the form.
enum class DfmObjectKind { Object, Inherited, Inline };

// One component of a form or report layout, as the stream describes it.
struct DfmObject {
    QString className;
    QString name; // may be empty
    DfmObjectKind kind = DfmObjectKind::Object;
    std::optional<qint64> position; // the child position, "[n]"
    std::vector<DfmProperty> properties; // in stream order
    std::vector<DfmObject> children;

    const DfmValue *property(QStringView propertyName) const
    {
        return findProperty(properties, propertyName);
    }

    bool operator==(const DfmObject &other) const = default;
};

} // namespace vintrak::platform::dfm
