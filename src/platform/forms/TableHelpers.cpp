#include "platform/forms/TableHelpers.h"

namespace vintrak::platform::forms::table {

PropertyDef storedProperty(const QString &name, PropertyType type, const char *key, const QVariant &initial)
{
    PropertyDef def;
    def.name = name;
    def.type = type;
    def.read = [key, initial](QObject &o) {
        const QVariant value = o.property(key);
        return value.isValid() ? value : initial;
    };
    def.write = [key](QObject &o, const QVariant &value) { o.setProperty(key, value); };
    return def;
}

PropertyDef facet(const QString &name, const QString &facetClass)
{
    PropertyDef def;
    def.name = name;
    def.type = PropertyType::Facet;
    def.facetClass = facetClass;
    return def;
}

namespace {

    class EventHook : public QObject {
    public:
        EventHook(QObject &target, QEvent::Type type, std::function<bool(QEvent *)> handler)
            : QObject(&target)
            , m_type(type)
            , m_handler(std::move(handler))
        {
            target.installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            return event->type() == m_type && m_handler(event);
        }

    private:
        QEvent::Type m_type;
        std::function<bool(QEvent *)> m_handler;
    };

} // namespace

void hookEvent(QObject &target, QEvent::Type type, std::function<bool(QEvent *)> handler)
{
    new EventHook(target, type, std::move(handler));
}

} // namespace vintrak::platform::forms::table
