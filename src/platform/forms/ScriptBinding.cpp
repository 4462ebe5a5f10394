#include "platform/forms/ScriptBinding.h"

#include "platform/forms/ComponentState.h"
#include "platform/forms/ControlLines.h"
#include "platform/forms/KeyEvents.h"
#include "platform/pascal/StringList.h"

#include <QPointer>

namespace vintrak::platform::forms {

using pascal::Arguments;
using pascal::HostObject;
using pascal::Member;
using pascal::MemberFunction;
using pascal::MemberWriter;
using pascal::Object;
using pascal::ObjectClass;
using pascal::RuntimeError;
using pascal::StringListObject;
using pascal::Value;
using pascal::ValueKind;

namespace {

    QObject &targetOf(Object &self)
    {
        return pascal::memberTarget<QObject>(self);
    }

    void saveSettings(QObject &control, const StringListObject &lines)
    {
        control.setProperty(kStringsSettings,
            QVariantList { QVariant(lines.delimiter), QVariant(lines.quoteChar),
                QVariant(lines.nameValueSeparator), QVariant(lines.strictDelimiter) });
    }

    void loadSettings(const QObject &control, StringListObject &lines)
    {
        const QVariantList settings = control.property(kStringsSettings).toList();
        if (settings.size() != 4)
            return;
        lines.delimiter = settings[0].toChar();
        lines.quoteChar = settings[1].toChar();
        lines.nameValueSeparator = settings[2].toChar();
        lines.strictDelimiter = settings[3].toBool();
    }

} // namespace

ScriptBinding::ScriptBinding(pascal::Engine &engine, const ComponentTable &table)
    : m_engine(engine)
    , m_table(table)
{
    engine.declare(scriptDeclarations());
    engine.declare(virtualKeyDeclarations());
    for (const ComponentClass &cls : table.classes()) {
        adapter(cls);
        if (cls.kind != ComponentKind::Facet && cls.name.compare(u"TForm", Qt::CaseInsensitive) != 0)
            engine.registerClass(m_adapters.value(&cls));
    }
}

ScriptBinding::~ScriptBinding() = default;

const ObjectClass &ScriptBinding::adapter(const ComponentClass &cls)
{
    if (const auto found = m_adapters.constFind(&cls); found != m_adapters.constEnd())
        return **found;
    std::shared_ptr<ObjectClass> made;
    if (cls.name == QLatin1String(kStringsFacet)) {
        made = stringsAdapter();
    } else {
        const ComponentClass *parentRow = m_table.parentOf(cls);
        const ObjectClass *parent
            = parentRow ? &adapter(*parentRow) : m_engine.builtinClass(QStringLiteral("TObject"));
        made = std::make_shared<ObjectClass>(cls.name, parent);
        addMembers(*made, cls);
    }
    m_adapters.insert(&cls, made);
    return *made;
}

void ScriptBinding::addMembers(ObjectClass &adapterClass, const ComponentClass &cls)
{
    for (const PropertyDef &def : cls.properties) {
        if (def.access == PropertyAccess::StreamOnly)
            continue;
        const PropertyDef *d = &def;
        if (def.type == PropertyType::Facet) {
            auto part = [this, d](Object &self) {
                return Value::object(new HostObject(adapter(*m_table.find(d->facetClass)), &targetOf(self)));
            };
            MemberWriter assign;
            // Memo1.Lines := List assigns the lines, as the platform's Lines property does.
            if (def.facetClass == QLatin1String(kStringsFacet)) {
                assign = [part](Object &self, Arguments &, const Value &value) {
                    const Value lines = part(self);
                    static_cast<const pascal::HostStringsClass &>(lines.asObject()->objectClass())
                        .assign(*lines.asObject(), value);
                };
            }
            adapterClass.addProperty(
                def.name, [part](Object &self, Arguments &) { return part(self); }, assign);
            continue;
        }
        MemberFunction read = [this, d](Object &self, Arguments &) -> Value {
            if (!d->read)
                throw RuntimeError(
                    QStringLiteral("EScriptError"), QStringLiteral("%1 cannot be read").arg(d->name));
            return toScript(d->read(targetOf(self)), d->type);
        };
        MemberWriter write;
        if (def.write) {
            write = [this, d](Object &self, Arguments &, const Value &value) {
                d->write(targetOf(self), fromScript(value, d->type));
            };
        }
        adapterClass.addProperty(def.name, read, write);
    }
    for (const IndexedPropertyDef &def : cls.indexedProperties) {
        const IndexedPropertyDef *d = &def;
        auto index = [this, d](Arguments &args) {
            QVariantList values;
            for (size_t i = 0; i < d->index.size(); ++i)
                values.append(fromScript(args[int(i)], d->index[i]));
            return values;
        };
        MemberWriter write;
        if (def.write) {
            write = [this, d, index](Object &self, Arguments &args, const Value &value) {
                d->write(targetOf(self), index(args), fromScript(value, d->type));
            };
        }
        adapterClass.addIndexedProperty(
            def.name,
            [this, d, index](Object &self, Arguments &args) {
                return toScript(d->read(targetOf(self), index(args)), d->type);
            },
            write, def.isDefault);
    }
    for (const MethodDef &def : cls.methods) {
        const MethodDef *d = &def;
        adapterClass.addMethod(def.name, [this, d](Object &self, Arguments &args) {
            QVariantList values;
            for (size_t i = 0; i < d->params.size(); ++i)
                values.append(fromScript(args[int(i)], d->params[i]));
            const QVariant result = d->call(targetOf(self), values);
            return d->result ? toScript(result, *d->result) : Value();
        });
    }
}

namespace {

    // The Items and Lines of controls. Their objects (AddObject, Objects[]) are kept beside
    // the control by the binding, but a memo's, whose lines the user edits, as the platform's
    // memo keeps none.
    class ControlLinesClass final : public pascal::HostStringsClass {
    public:
        ControlLinesClass(const ObjectClass &strings, const ObjectClass &stringList,
            QHash<const QObject *, std::vector<Value>> &objects)
            : HostStringsClass(QString::fromLatin1(kStringsFacet), strings, stringList)
            , m_objects(objects)
        {
        }

    protected:
        void load(Object &self, StringListObject &into) const override
        {
            const QObject &control = targetOf(self);
            into.strings = controlLines(control);
            loadSettings(control, into);
            into.objects = m_objects.value(&control);
            if (qsizetype(into.objects.size()) > into.strings.size())
                into.objects.resize(size_t(into.strings.size()));
        }

        void store(Object &self, const StringListObject &lines, bool linesChanged) const override
        {
            QObject &control = targetOf(self);
            saveSettings(control, lines);
            if (!linesChanged)
                return;
            setControlLines(control, lines.strings);
            if (linesKeepObjects(control) && !lines.objects.empty())
                m_objects.insert(&control, lines.objects);
            else
                m_objects.remove(&control);
        }

    private:
        QHash<const QObject *, std::vector<Value>> &m_objects;
    };

} // namespace

std::shared_ptr<ObjectClass> ScriptBinding::stringsAdapter()
{
    return std::make_shared<ControlLinesClass>(*m_engine.builtinClass(QStringLiteral("TStrings")),
        *m_engine.builtinClass(QStringLiteral("TStringList")), m_lineObjects);
}

Value ScriptBinding::formObject(const BuiltForm &form)
{
    m_form = form.form.get();
    for (const FormComponent &c : form.components) {
        m_rows.insert(c.object, c.cls);
        QObject::connect(c.object, &QObject::destroyed, &m_watcher, [this, object = c.object] {
            m_rows.remove(object);
            m_objects.remove(object);
            m_lineObjects.remove(object);
        });
    }
    auto cls = std::make_shared<ObjectClass>(QStringLiteral("TForm"), &adapter(*m_table.find(u"TForm")));
    for (size_t i = 1; i < form.components.size(); ++i) {
        const FormComponent &c = form.components[i];
        if (c.name.isEmpty())
            continue;
        cls->addProperty(c.name, [this, component = QPointer<QObject>(c.object)](Object &, Arguments &) {
            return objectFor(component);
        });
    }
    m_formClasses.push_back(cls);
    return Value::object(new HostObject(*cls, static_cast<QObject *>(form.form.get())));
}

void ScriptBinding::setFormInstance(QObject *form, const Value &instance)
{
    m_form = form;
    m_formInstance = instance;
}

void ScriptBinding::releaseObjects()
{
    m_objects.clear();
    m_lineObjects.clear();
    m_formInstance = Value();
}

void ScriptBinding::remember(QObject *object, const Value &value)
{
    if (m_objects.contains(object))
        return;
    m_objects.insert(object, value);
    if (!m_rows.contains(object))
        QObject::connect(
            object, &QObject::destroyed, &m_watcher, [this, object] { m_objects.remove(object); });
}

Value ScriptBinding::objectFor(QObject *object)
{
    if (!object)
        return Value::nil();
    if (object == m_form && m_formInstance.kind() == ValueKind::Object)
        return m_formInstance;
    if (const auto found = m_objects.constFind(object); found != m_objects.constEnd())
        return *found;
    const ComponentClass *row = m_rows.value(object);
    if (!row) {
        const QString rowName = object->property(kComponentRow).toString();
        row = m_table.find(rowName.isEmpty() ? QStringLiteral("TComponent") : rowName);
    }
    const Value made = Value::object(new HostObject(adapter(*row), object));
    remember(object, made);
    return made;
}

QObject *ScriptBinding::componentOf(const Value &value)
{
    if (value.isEmpty() || value.isNil())
        return nullptr;
    if (value.kind() != ValueKind::Object)
        throw RuntimeError(QStringLiteral("EInvalidCast"),
            QStringLiteral("A component expected but %1 found").arg(value.typeName()));
    Object *object = value.asObject();
    if (m_formInstance.kind() == ValueKind::Object && object == m_formInstance.asObject())
        return m_form;
    if (auto *host = dynamic_cast<HostObject *>(object)) {
        QObject *target = host->qobject();
        if (!target)
            pascal::failObjectGone(*object);
        remember(target, value);
        return target;
    }
    throw RuntimeError(
        QStringLiteral("EInvalidCast"), QStringLiteral("%1 is no component").arg(object->className()));
}

Value ScriptBinding::toScript(const QVariant &value, PropertyType type)
{
    switch (type) {
    case PropertyType::Text:
        return Value(value.toString());
    case PropertyType::Char: {
        const QString text = value.toString();
        return Value(text.isEmpty() ? QChar() : text.at(0));
    }
    case PropertyType::Integer:
    case PropertyType::Enum:
    case PropertyType::Color:
        return Value(qint64(value.toLongLong()));
    case PropertyType::Boolean:
        return Value(value.toBool());
    case PropertyType::Float:
        return Value(value.toDouble());
    case PropertyType::DateTime:
        return Value::dateTime(value.toDouble());
    case PropertyType::Set: {
        auto *set = new pascal::SetData;
        const quint64 bits = value.toULongLong();
        for (int i = 0; i < 64; ++i) {
            if (bits & (quint64(1) << i))
                set->bits.set(size_t(i));
        }
        return Value::set(set);
    }
    case PropertyType::Component:
        return objectFor(value.value<QObject *>());
    case PropertyType::Strings:
    case PropertyType::Binary:
    case PropertyType::Collection:
    case PropertyType::Facet:
        break;
    }
    return Value();
}

QVariant ScriptBinding::fromScript(const Value &value, PropertyType type)
{
    const auto &settings = m_engine.formatSettings();
    switch (type) {
    case PropertyType::Text:
        return value.toString(settings);
    case PropertyType::Char:
        return QVariant(QChar(value.toChar()));
    case PropertyType::Integer:
    case PropertyType::Enum:
    case PropertyType::Color:
        return value.toInteger(settings);
    case PropertyType::Boolean:
        return value.toBoolean();
    case PropertyType::Float:
        return value.toDouble(settings);
    case PropertyType::DateTime:
        return value.toDateTime(settings);
    case PropertyType::Set: {
        // A set arrives as a set; a bracket list passed to a method as an array of ordinals.
        qint64 bits = 0;
        if (value.kind() == ValueKind::Set) {
            for (int i = 0; i < 64; ++i) {
                if (value.asSet()->bits.test(size_t(i)))
                    bits |= qint64(1) << i;
            }
        } else if (value.kind() == ValueKind::Array && value.asArray()) {
            for (const Value &item : value.asArray()->items)
                bits |= qint64(1) << std::clamp<qint64>(item.toInteger(settings), 0, 63);
        } else if (!value.isEmpty()) {
            pascal::failConversion(value, QStringLiteral("set"));
        }
        return bits;
    }
    case PropertyType::Component:
        return QVariant::fromValue(componentOf(value));
    case PropertyType::Strings:
    case PropertyType::Binary:
    case PropertyType::Collection:
    case PropertyType::Facet:
        break;
    }
    throw RuntimeError(QStringLiteral("EScriptError"), QStringLiteral("The property cannot be assigned"));
}

} // namespace vintrak::platform::forms
