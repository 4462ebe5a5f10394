#include "platform/forms/FormRunner.h"

#include "platform/datawidgets/ErrorGuard.h"
#include "platform/dfm/DfmReader.h"
#include "platform/forms/FormError.h"
#include "platform/forms/FormTimer.h"
#include "platform/forms/KeyEvents.h"
#include "platform/forms/ScriptBinding.h"
#include "platform/ini/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vintrak::platform::forms {

using pascal::Value;

namespace {

    QByteArray readFile(const QString &path, const QString &what)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FormError(
                QStringLiteral("The %1 %2 cannot be read: %3").arg(what, path, file.errorString()));
        return file.readAll();
    }

} // namespace

QString formFileFor(const QString &pasPath)
{
    const QFileInfo unit(pasPath);
    const QDir folder = unit.absoluteDir();
    const QString base = unit.completeBaseName();
    if (folder.exists(base + QStringLiteral(".dfm")))
        return folder.filePath(base + QStringLiteral(".dfm"));
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files)) {
        if (entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
            && entry.suffix().compare(u"dfm", Qt::CaseInsensitive) == 0)
            return entry.filePath();
    }
    return {};
}

QString unitText(const QByteArray &bytes, const QString &path)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(
            bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    try {
        return ini::CodePage::cp874().decode(body);
    } catch (const ini::CodePageError &) {
        throw FormError(QStringLiteral("The script unit %1 holds bytes that are no text").arg(path));
    }
}

FormRunner::FormRunner(const format::Clock &clock, ComponentTable table)
    : m_table(std::move(table))
    , m_engine(std::make_unique<pascal::Engine>(clock))
{
    m_binding = std::make_unique<ScriptBinding>(*m_engine, m_table);
}

FormRunner::~FormRunner()
{
    m_built.form.reset();
    m_instance = Value();
    m_binding->releaseObjects();
    m_engine.reset();
}

void FormRunner::load(
    const QString &unitSource, const QByteArray &formStream, const HostSetup &hostSetup, QWidget *parent)
{
    if (hostSetup)
        hostSetup(*m_engine);
    m_engine->load(unitSource);
    m_engine->run();

    dfm::DfmObject root;
    try {
        root = dfm::readDfm(formStream);
    } catch (const dfm::FormatError &e) {
        throw FormError(QStringLiteral("The form cannot be read: %1").arg(e.message()));
    }
    m_built = buildForm(root, m_table, parent);
    m_instance = m_engine->createInstance(m_built.formClassName, m_binding->formObject(m_built));
    m_binding->setFormInstance(form(), m_instance);
    // The unit's variable of the form (var Form1: TForm1), when it declares one.
    try {
        m_engine->global(m_built.formName);
        m_engine->setGlobal(m_built.formName, m_instance);
    } catch (const pascal::ScriptError &) {
    }
    bindEvents();
    form()->notifyCreated();
}

void FormRunner::loadFiles(const QString &pasPath, const HostSetup &hostSetup, QWidget *parent)
{
    const QString source = unitText(readFile(pasPath, QStringLiteral("script unit")), pasPath);
    const QString formPath = formFileFor(pasPath);
    if (formPath.isEmpty())
        throw FormError(QStringLiteral("The form file of %1 is missing: no %2.dfm beside it")
                            .arg(pasPath, QFileInfo(pasPath).completeBaseName()));
    const QByteArray stream = readFile(formPath, QStringLiteral("form file"));
    try {
        load(source, stream, hostSetup, parent);
    } catch (const FormError &e) {
        throw FormError(QStringLiteral("%1: %2").arg(formPath, e.message()));
    }
}

void FormRunner::bindEvents()
{
    const pascal::ObjectClass &formClass = m_instance.asObject()->objectClass();
    for (const EventLink &link : m_built.events) {
        const pascal::Member *method = formClass.findMember(link.method);
        if (!method || method->kind != pascal::Member::Kind::ScriptMethod)
            throw FormError(
                QStringLiteral("%1.%2 names the method %3, which %4 does not have")
                    .arg(link.component->objectName(), link.event, link.method, formClass.name()));
        const EventDef *event = m_table.findEvent(*link.cls, link.event);
        if (!event) {
            m_built.warnings.append(QStringLiteral("%1.%2 is not supported: %3 is not called")
                                        .arg(link.component->objectName(), link.event, link.method));
            continue;
        }
        event->connect(*link.component, fireFor(link.component, link.method, event->withSender));
    }
}

Value FormRunner::eventArgument(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<SetArgument>())
        return m_binding->toScript(value.value<SetArgument>().bits, PropertyType::Set);
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return m_binding->objectFor(value.value<QObject *>());
    return Value::fromVariant(value);
}

EventFire FormRunner::fireFor(QObject *component, const QString &method, bool withSender)
{
    return [this, component = QPointer<QObject>(component), method, withSender](QVariantList &extra) {
        ScriptForm *window = form();
        return datawidgets::runGuarded(window, [&] {
            QList<Value> args;
            if (withSender)
                args.append(m_binding->objectFor(component));
            const qsizetype first = args.size();
            for (const QVariant &value : std::as_const(extra))
                args.append(eventArgument(value));
            try {
                m_engine->callMethodInOut(m_instance, method, args);
            } catch (const pascal::ScriptHalted &) {
                // Halt ends the run: the form closes without its close handler.
                window->done(0);
                return;
            }
            for (qsizetype i = 0; i < extra.size(); ++i)
                extra[i] = args[first + i].toVariant();
        });
    };
}

int FormRunner::exec()
{
    const QList<FormTimer *> timers = form()->findChildren<FormTimer *>();
    for (FormTimer *timer : timers)
        timer->setFormRunning(true);
    const int result = form()->runModal();
    for (FormTimer *timer : timers)
        timer->setFormRunning(false);
    form()->notifyDestroying();
    return result;
}

FormRunResult FormRunner::runFormFile(
    const format::Clock &clock, const QString &pasPath, const HostSetup &hostSetup, QWidget *parent)
{
    FormRunner runner(clock);
    runner.loadFiles(pasPath, hostSetup, parent);
    FormRunResult result;
    result.modalResult = runner.exec();
    result.skipped = runner.builtForm().skipped;
    result.warnings = runner.builtForm().warnings;
    return result;
}

} // namespace vintrak::platform::forms
