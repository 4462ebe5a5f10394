#include "platform/forms/FormBuilder.h"

#include "platform/forms/ControlLayout.h"
#include "platform/forms/FormError.h"
#include "platform/forms/TabOrder.h"

#include <optional>

namespace vintrak::platform::forms {

using dfm::DfmObject;
using dfm::DfmValue;
using dfm::DfmValueKind;

const FormComponent *BuiltForm::component(QStringView name) const
{
    for (const FormComponent &c : components) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

namespace {

    // A value of a collection item, kept as plainly as it was streamed.
    QVariant plainValue(const DfmValue &value)
    {
        switch (value.kind()) {
        case DfmValueKind::Integer:
            return value.toInteger();
        case DfmValueKind::Float:
            return value.toFloat();
        case DfmValueKind::String:
        case DfmValueKind::Identifier:
            return value.text();
        case DfmValueKind::Boolean:
            return value.toBool();
        case DfmValueKind::Set:
            return value.setNames();
        case DfmValueKind::Binary:
            return value.binaryData();
        case DfmValueKind::List: {
            QVariantList items;
            for (const DfmValue &item : value.listItems())
                items.append(plainValue(item));
            return items;
        }
        case DfmValueKind::Nil:
        case DfmValueKind::Null:
        case DfmValueKind::Collection:
            return {};
        }
        return {};
    }

    qint64 setBits(const EnumType &type, const QStringList &names)
    {
        qint64 bits = 0;
        for (const QString &name : names) {
            const int ordinal = type.ordinalOf(name);
            if (ordinal >= 0)
                bits |= qint64(1) << ordinal;
        }
        return bits;
    }

    // The stream value as the property takes it; nothing when it is not of the property's kind.
    std::optional<QVariant> streamValue(const DfmValue &value, const PropertyDef &def)
    {
        const DfmValueKind kind = value.kind();
        const bool isText = kind == DfmValueKind::String || kind == DfmValueKind::Identifier;
        switch (def.type) {
        case PropertyType::Text:
            if (isText)
                return value.text();
            break;
        case PropertyType::Char:
            if (kind == DfmValueKind::String && value.text().size() == 1)
                return QVariant(value.text().at(0));
            break;
        case PropertyType::Integer:
            if (kind == DfmValueKind::Integer)
                return value.toInteger();
            break;
        case PropertyType::Boolean:
            if (kind == DfmValueKind::Boolean)
                return value.toBool();
            break;
        case PropertyType::Float:
        case PropertyType::DateTime:
            if (kind == DfmValueKind::Float || kind == DfmValueKind::Integer)
                return value.toFloat();
            break;
        case PropertyType::Enum:
            if (kind == DfmValueKind::Identifier && def.enumType
                && def.enumType->ordinalOf(value.text()) >= 0)
                return qint64(def.enumType->ordinalOf(value.text()));
            break;
        case PropertyType::Set:
            if (kind == DfmValueKind::Set && def.enumType)
                return setBits(*def.enumType, value.setNames());
            break;
        case PropertyType::Color:
            if (kind == DfmValueKind::Integer)
                return qint64(qint32(value.toInteger()));
            if (kind == DfmValueKind::Identifier) {
                if (const std::optional<qint32> color = colorByName(value.text()))
                    return qint64(*color);
            }
            break;
        case PropertyType::Strings:
            if (kind == DfmValueKind::List) {
                QStringList lines;
                for (const DfmValue &item : value.listItems())
                    lines.append(item.text());
                return lines;
            }
            break;
        case PropertyType::Binary:
            if (kind == DfmValueKind::Binary)
                return value.binaryData();
            break;
        case PropertyType::Collection:
            if (kind == DfmValueKind::Collection) {
                QVariantList items;
                for (const dfm::DfmCollectionItem &item : value.collectionItems()) {
                    QVariantMap properties;
                    for (const dfm::DfmProperty &p : item.properties)
                        properties.insert(p.name, plainValue(p.value));
                    items.append(properties);
                }
                return items;
            }
            break;
        case PropertyType::Component:
            if (isText)
                return value.text();
            break;
        case PropertyType::Facet:
            break;
        }
        return std::nullopt;
    }

    class FormBuilder {
    public:
        explicit FormBuilder(const ComponentTable &table)
            : m_table(table)
        {
        }

        BuiltForm build(const DfmObject &root, QWidget *parent);

    private:
        struct PendingWrite {
            QObject *component;
            QString path; // Component.Property, for warnings
            const PropertyDef *def;
            QVariant value;
        };

        void buildChild(const DfmObject &object, QWidget *container);
        void applyProperties(QObject &component, const ComponentClass &cls, const DfmObject &object);
        void applyProperty(QObject &component, const ComponentClass &cls, QStringView name,
            const DfmValue &value, std::vector<PendingWrite> &late);
        void write(const PendingWrite &pending);
        void resolveReferences();
        const ComponentClass &row(const char16_t *name) const { return *m_table.find(name); }

        const ComponentTable &m_table;
        BuiltForm m_form;
        std::vector<PendingWrite> m_references; // the value is the name of the component
    };

    BuiltForm FormBuilder::build(const DfmObject &root, QWidget *parent)
    {
        const ComponentClass &formRow = row(u"TForm");
        m_form.form.reset(qobject_cast<ScriptForm *>(formRow.create(parent)));
        if (!m_form.form)
            throw FormError(QStringLiteral("The component table's TForm makes no script form"));
        ScriptForm &form = *m_form.form;
        auto *layout = new ControlLayout(&form);
        form.setObjectName(root.name);
        m_form.formName = root.name;
        m_form.formClassName = root.className;
        m_form.components.push_back({ root.name, &form, &formRow });
        applyProperties(form, formRow, root);
        for (const DfmObject &child : root.children)
            buildChild(child, &form);
        resolveReferences();
        applyTabOrder(form);
        for (const FormComponent &c : m_form.components) {
            if (auto *widget = qobject_cast<QWidget *>(c.object); widget && widget != &form)
                applyTabOrder(*widget);
        }
        layout->start();
        return std::move(m_form);
    }

    void FormBuilder::buildChild(const DfmObject &object, QWidget *container)
    {
        const ComponentClass *cls = m_table.find(object.className);
        if (cls && !cls->create)
            cls = nullptr;
        QObject *component = nullptr;
        if (cls) {
            component = cls->create(cls->kind == ComponentKind::NonVisual ? m_form.form.get() : container);
        } else {
            m_form.skipped.push_back({ object.className, object.name });
            const bool visual
                = object.property(u"Width") || object.property(u"Height") || !object.children.empty();
            if (visual) {
                component = new QWidget(container);
                cls = &row(u"TControl");
            } else {
                component = new QObject(m_form.form.get());
                cls = &row(u"TComponent");
            }
        }
        component->setObjectName(object.name);
        m_form.components.push_back({ object.name, component, cls });
        applyProperties(*component, *cls, object);
        auto *widget = qobject_cast<QWidget *>(component);
        // The stand-in of an unknown visual component holds what was streamed inside it.
        const bool holdsChildren
            = widget && (cls->kind == ComponentKind::Container || cls->kind == ComponentKind::Abstract);
        for (const DfmObject &child : object.children)
            buildChild(child, holdsChildren ? widget : container);
    }

    void FormBuilder::applyProperties(QObject &component, const ComponentClass &cls, const DfmObject &object)
    {
        std::vector<PendingWrite> late;
        for (const dfm::DfmProperty &p : object.properties) {
            if (p.name.startsWith(u"On", Qt::CaseInsensitive) && p.value.kind() == DfmValueKind::Identifier) {
                m_form.events.push_back({ &component, &cls, p.name, p.value.text() });
                continue;
            }
            applyProperty(component, cls, p.name, p.value, late);
        }
        for (const PendingWrite &pending : late)
            write(pending);
    }

    void FormBuilder::applyProperty(QObject &component, const ComponentClass &cls, QStringView name,
        const DfmValue &value, std::vector<PendingWrite> &late)
    {
        const qsizetype dot = name.indexOf(u'.');
        const PropertyDef *def = m_table.findProperty(cls, dot < 0 ? name : name.left(dot));
        if (!def || def->access == PropertyAccess::ScriptOnly)
            return;
        if (def->type == PropertyType::Facet) {
            if (const ComponentClass *part = m_table.find(def->facetClass); part && dot >= 0)
                applyProperty(component, *part, name.mid(dot + 1), value, late);
            return;
        }
        const std::optional<QVariant> converted = streamValue(value, *def);
        if (dot >= 0 || !def->write || !converted)
            return;
        PendingWrite pending { &component, component.objectName() + u'.' + def->name, def, *converted };
        if (def->type == PropertyType::Component)
            m_references.push_back(std::move(pending));
        else if (def->late)
            late.push_back(std::move(pending));
        else
            write(pending);
    }

    void FormBuilder::write(const PendingWrite &pending)
    {
        try {
            pending.def->write(*pending.component, pending.value);
        } catch (const std::exception &e) {
            m_form.warnings.append(QStringLiteral("%1: %2").arg(pending.path, QString::fromUtf8(e.what())));
        }
    }

    void FormBuilder::resolveReferences()
    {
        for (PendingWrite &pending : m_references) {
            // A reference may be qualified by the form's name: Form1.DataSource1.
            QString name = pending.value.toString();
            name = name.mid(name.lastIndexOf(u'.') + 1);
            const FormComponent *target = m_form.component(name);
            if (!target) {
                m_form.warnings.append(QStringLiteral("%1: the form has no component %2")
                                           .arg(pending.path, pending.value.toString()));
                continue;
            }
            pending.value = QVariant::fromValue(target->object);
            write(pending);
        }
    }

} // namespace

BuiltForm buildForm(const DfmObject &root, const ComponentTable &table, QWidget *parent)
{
    return FormBuilder(table).build(root, parent);
}

} // namespace vintrak::platform::forms
