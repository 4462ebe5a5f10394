#pragma once

#include "platform/format/Clock.h"
#include "platform/format/DateTime.h"
#include "platform/format/FormatSettings.h"
#include "platform/pascal/Engine.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace vintrak::platform::report {

// The events layout code may handle. Tables that name them: kEvents in LayoutScript.cpp.
enum class LayoutEvent {
    BeforePrint,
    AfterPrint,
    OnPrint,
    OnStartPage,
    OnEndPage,
    BeforeGroupBreak,
    AfterGroupBreak,
    OnGetText, // (var Text: String)
    OnCalc, // (var Value: Variant)
};

// What layout code reads from the generation under way.
class LayoutScriptHost {
public:
    virtual ~LayoutScriptHost() = default;

    virtual bool hasPipeline(const QString &userName) const = 0;
    virtual QVariant fieldValue(const QString &pipeline, const QString &field) = 0;
    virtual bool pipelineEof(const QString &pipeline) = 0;
    virtual QString componentText(const Component &component) = 0;
    virtual QVariant variableValue(const Component &component) = 0;
    virtual void setVariableValue(const Component &component, const QVariant &value) = 0;
    virtual int pageNumber() const = 0;
};

// The layout's code compiled on one Pascal engine, with its handlers bound to the layout's
// report, bands, groups and components (found by name or UserName), which the code sees by the
// same names, beside the pipelines by user name. Setting a component's Visible or Caption
// changes the generation's copy of the layout, as long as it runs.
class LayoutScript {
public:
    // Handlers whose component or event is unknown, or whose code does not compile, are listed
    // in skipped and left out. Throws ReportError when the shared declarations do not compile.
    // Now in the layout code is the report's moment (printedAt), so both passes agree.
    LayoutScript(Layout &layout, const ReportFunctions &functions, LayoutScriptHost &host,
        const format::FormatSettings &settings, format::TDateTime printedAt, QStringList &skipped);
    ~LayoutScript();
    LayoutScript(const LayoutScript &) = delete;
    LayoutScript &operator=(const LayoutScript &) = delete;

    bool handles(const void *target, LayoutEvent event) const;
    // Each raises ReportError, naming the handler, when the code fails.
    void fire(const void *target, LayoutEvent event);
    void fireGetText(const void *target, QString &text);
    void fireCalc(const void *target, QVariant &value);

private:
    struct Target;

    // The main layout's report and bands are also known by their default names.
    void collectTargets(Layout &layout, bool isMain = true);
    void startEngine();
    bool compiles(const QString &source, std::optional<pascal::ScriptError> *error = nullptr);
    void buildClasses();
    pascal::Value scriptObject(const QString &name);
    void call(const QString &routine, const QString &what);

    LayoutScriptHost &m_host;
    const ReportFunctions &m_functions;
    format::FormatSettings m_settings;
    format::FakeClock m_reportMoment;
    std::unique_ptr<pascal::Engine> m_engine;
    std::shared_ptr<pascal::ObjectClass> m_componentClass, m_bandClass, m_groupClass, m_reportClass,
        m_pipelineClass, m_fontClass, m_linesClass, m_parametersClass;
    std::vector<Target> m_targets;
    QHash<QString, int> m_targetByName; // lower-case name and UserName -> target
    QHash<QPair<const void *, int>, QString> m_wrappers; // (target, event) -> routine to call
    QHash<QPair<const void *, int>, QString> m_handlerNames; // for error messages
    QHash<QString, pascal::Value> m_objects; // made on first use; they go before the engine
};

} // namespace vintrak::platform::report
