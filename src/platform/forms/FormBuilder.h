#pragma once

#include "platform/dfm/DfmObject.h"
#include "platform/forms/ComponentTable.h"
#include "platform/forms/ScriptForm.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vintrak::platform::forms {

// A component of the stream whose class the table does not know. A visual one (streamed with
// a size or with children) stands as an empty widget that holds its children, a non-visual one
// as a plain QObject, so scripts still find it by name.
struct SkippedComponent {
    QString className;
    QString name;
};

struct FormComponent {
    QString name;
    QObject *object;
    const ComponentClass *cls; // the row it was built by (TControl or TComponent when skipped)
};

// An OnX = Method line of the stream.
struct EventLink {
    QObject *component;
    const ComponentClass *cls;
    QString event;
    QString method;
};

struct BuiltForm {
    std::unique_ptr<ScriptForm> form;
    QString formName; // the stream's root name (Form1)
    QString formClassName; // and class (TForm1), which the script unit declares
    std::vector<FormComponent> components; // in stream order, the form first
    std::vector<SkippedComponent> skipped;
    std::vector<EventLink> events;
    // Stream values that could not be applied, as readable lines.
    QStringList warnings;

    // The component of the name (letter case aside), null when there is none.
    const FormComponent *component(QStringView name) const;
};

// Builds the form of a component stream. The root becomes a TForm whatever its class; the
// others become what the table makes of their class, their properties applied in stream order
// (the late ones after the rest of their component's, references to other components once all
// are built). Properties the table does not have are passed over. A parent must outlive the
// built form.
BuiltForm buildForm(const dfm::DfmObject &root, const ComponentTable &table, QWidget *parent = nullptr);

} // namespace vintrak::platform::forms
