#pragma once

#include "platform/forms/FormBuilder.h"
#include "platform/pascal/Engine.h"

#include <functional>
#include <memory>

namespace vintrak::platform::forms {

class ScriptBinding;

struct FormRunResult {
    int modalResult = 0;
    std::vector<SkippedComponent> skipped;
    QStringList warnings;
};

// Runs a script unit with its form. The unit declares the form's class (TForm1 =
// class(TForm)) and the methods that the form's events name; the runner builds the form,
// makes the instance of that class over it, binds the events, runs OnCreate, shows the form
// modally and hands back its modal result. Every handler runs through the error guard: an
// error in a handler is shown and the form stays open.
class FormRunner {
public:
    // What the host gives the engine before the unit is compiled: its functions, classes,
    // value and dialog handlers.
    using HostSetup = std::function<void(pascal::Engine &engine)>;

    // The clock is the script engine's (Now, Date, Time) and outlives the runner.
    explicit FormRunner(const format::Clock &clock, ComponentTable table = ComponentTable::standard());
    ~FormRunner();
    FormRunner(const FormRunner &) = delete;
    FormRunner &operator=(const FormRunner &) = delete;

    // Compiles the unit and runs its initialization, builds the form of the stream and runs
    // OnCreate. Throws ScriptError when the unit does not compile or its initialization
    // fails, FormError when the stream cannot be read or names a method the unit lacks.
    void load(const QString &unitSource, const QByteArray &formStream, const HostSetup &hostSetup = {},
        QWidget *parent = nullptr);
    // The unit of the .pas file and the form of the .dfm file of the same name in the same
    // folder (letter case aside).
    void loadFiles(const QString &pasPath, const HostSetup &hostSetup = {}, QWidget *parent = nullptr);

    // Shows the form modally; OnDestroy runs after it closed. Returns the modal result.
    int exec();

    ScriptForm *form() const { return m_built.form.get(); }
    const BuiltForm &builtForm() const { return m_built; }
    pascal::Engine &engine() { return *m_engine; }

    // loadFiles and exec on a runner of the standard table.
    static FormRunResult runFormFile(const format::Clock &clock, const QString &pasPath,
        const HostSetup &hostSetup = {}, QWidget *parent = nullptr);

private:
    void bindEvents();
    EventFire fireFor(QObject *component, const QString &method, bool withSender);
    pascal::Value eventArgument(const QVariant &value);

    ComponentTable m_table;
    // Its classes outlive the engine, whose objects may still use them; its objects do not.
    std::unique_ptr<ScriptBinding> m_binding;
    std::unique_ptr<pascal::Engine> m_engine;
    BuiltForm m_built;
    pascal::Value m_instance;
};

// The .dfm file beside a .pas file: the same base name in the same folder, letter case aside
// (an exact match first). Empty when there is none.
QString formFileFor(const QString &pasPath);

// The text of a unit file: UTF-8 (with or without byte-order mark) or UTF-16 with its mark,
// else the Thai ANSI code page. Throws FormError for bytes that are no text in any of them.
QString unitText(const QByteArray &bytes, const QString &path);

} // namespace vintrak::platform::forms
