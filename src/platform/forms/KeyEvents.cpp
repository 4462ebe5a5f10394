#include "platform/forms/KeyEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vintrak::platform::forms {

namespace {

    struct VirtualKey {
        const char *name; // empty: the platform names none
        int code;
        Qt::Key key;
        bool keypad = false;
    };

    // Letters and digits are their capital's and digit's own codes, and have no names.
    const VirtualKey kVirtualKeys[] = {
        { "VK_BACK", 8, Qt::Key_Backspace },
        { "VK_TAB", 9, Qt::Key_Tab },
        { "", 9, Qt::Key_Backtab },
        { "VK_RETURN", 13, Qt::Key_Return },
        { "", 13, Qt::Key_Enter },
        { "VK_SHIFT", 16, Qt::Key_Shift },
        { "VK_CONTROL", 17, Qt::Key_Control },
        { "VK_MENU", 18, Qt::Key_Alt },
        { "VK_PAUSE", 19, Qt::Key_Pause },
        { "VK_CAPITAL", 20, Qt::Key_CapsLock },
        { "VK_ESCAPE", 27, Qt::Key_Escape },
        { "VK_SPACE", 32, Qt::Key_Space },
        { "VK_PRIOR", 33, Qt::Key_PageUp },
        { "VK_NEXT", 34, Qt::Key_PageDown },
        { "VK_END", 35, Qt::Key_End },
        { "VK_HOME", 36, Qt::Key_Home },
        { "VK_LEFT", 37, Qt::Key_Left },
        { "VK_UP", 38, Qt::Key_Up },
        { "VK_RIGHT", 39, Qt::Key_Right },
        { "VK_DOWN", 40, Qt::Key_Down },
        { "VK_INSERT", 45, Qt::Key_Insert },
        { "VK_DELETE", 46, Qt::Key_Delete },
        { "VK_NUMPAD0", 96, Qt::Key_0, true },
        { "VK_NUMPAD1", 97, Qt::Key_1, true },
        { "VK_NUMPAD2", 98, Qt::Key_2, true },
        { "VK_NUMPAD3", 99, Qt::Key_3, true },
        { "VK_NUMPAD4", 100, Qt::Key_4, true },
        { "VK_NUMPAD5", 101, Qt::Key_5, true },
        { "VK_NUMPAD6", 102, Qt::Key_6, true },
        { "VK_NUMPAD7", 103, Qt::Key_7, true },
        { "VK_NUMPAD8", 104, Qt::Key_8, true },
        { "VK_NUMPAD9", 105, Qt::Key_9, true },
        { "VK_MULTIPLY", 106, Qt::Key_Asterisk, true },
        { "VK_ADD", 107, Qt::Key_Plus, true },
        { "VK_SUBTRACT", 109, Qt::Key_Minus, true },
        { "VK_DECIMAL", 110, Qt::Key_Period, true },
        { "VK_DIVIDE", 111, Qt::Key_Slash, true },
        { "VK_F1", 112, Qt::Key_F1 },
        { "VK_F2", 113, Qt::Key_F2 },
        { "VK_F3", 114, Qt::Key_F3 },
        { "VK_F4", 115, Qt::Key_F4 },
        { "VK_F5", 116, Qt::Key_F5 },
        { "VK_F6", 117, Qt::Key_F6 },
        { "VK_F7", 118, Qt::Key_F7 },
        { "VK_F8", 119, Qt::Key_F8 },
        { "VK_F9", 120, Qt::Key_F9 },
        { "VK_F10", 121, Qt::Key_F10 },
        { "VK_F11", 122, Qt::Key_F11 },
        { "VK_F12", 123, Qt::Key_F12 },
        { "", 186, Qt::Key_Semicolon },
        { "", 187, Qt::Key_Equal },
        { "", 188, Qt::Key_Comma },
        { "", 189, Qt::Key_Minus },
        { "", 190, Qt::Key_Period },
        { "", 191, Qt::Key_Slash },
        { "", 192, Qt::Key_QuoteLeft },
        { "", 219, Qt::Key_BracketLeft },
        { "", 220, Qt::Key_Backslash },
        { "", 221, Qt::Key_BracketRight },
        { "", 222, Qt::Key_Apostrophe },
    };

    constexpr int kShift = 1 << 0; // ssShift
    constexpr int kAlt = 1 << 1; // ssAlt
    constexpr int kCtrl = 1 << 2; // ssCtrl

    qint64 shiftOf(const QKeyEvent &event)
    {
        const Qt::KeyboardModifiers m = event.modifiers();
        return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::AltModifier ? kAlt : 0)
            | (m & Qt::ControlModifier ? kCtrl : 0);
    }

    // OnKeyDown or OnKeyUp along the chain, each handler getting the code the one before left;
    // 0 ends it.
    int fireKeyCode(
        KeyEvents::Kind kind, int code, const QKeyEvent &event, const std::vector<KeyEvents *> &chain)
    {
        for (KeyEvents *events : chain) {
            const EventFire &fire = events->handler(kind);
            if (!fire || code == 0)
                continue;
            QVariantList extra { qint64(code), QVariant::fromValue(SetArgument { shiftOf(event) }) };
            if (fire(extra))
                code = extra.value(0).toInt();
        }
        return code;
    }

    // The key of a code, for a key a handler changed.
    Qt::Key qtKeyOf(int code, Qt::KeyboardModifiers &modifiers)
    {
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
            return Qt::Key(code);
        for (const VirtualKey &k : kVirtualKeys) {
            if (k.code == code) {
                if (k.keypad)
                    modifiers |= Qt::KeypadModifier;
                return k.key;
            }
        }
        return Qt::Key_unknown;
    }

} // namespace

int virtualKeyOf(const QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    for (const VirtualKey &k : kVirtualKeys) {
        if (k.key == key && (k.keypad == keypad || (!k.keypad && !(key >= Qt::Key_0 && key <= Qt::Key_9))))
            return k.code;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    return 0;
}

QString virtualKeyDeclarations()
{
    QString text = QStringLiteral("const\n");
    for (const VirtualKey &k : kVirtualKeys) {
        if (*k.name)
            text += QStringLiteral("  %1 = %2;\n").arg(QLatin1String(k.name)).arg(k.code);
    }
    return text;
}

KeyEvents::KeyEvents(QWidget &widget)
    : QObject(&widget)
{
}

KeyEvents *KeyEvents::find(QWidget &widget)
{
    return widget.findChild<KeyEvents *>(QString(), Qt::FindDirectChildrenOnly);
}

KeyEvents &KeyEvents::of(QWidget &widget)
{
    KeyEvents *events = find(widget);
    return events ? *events : *new KeyEvents(widget);
}

void KeyEvents::setHandler(Kind kind, EventFire fire)
{
    (kind == Kind::Down ? m_down : kind == Kind::Press ? m_press : m_up) = std::move(fire);
}

const EventFire &KeyEvents::handler(Kind kind) const
{
    return kind == Kind::Down ? m_down : kind == Kind::Press ? m_press : m_up;
}

// Only the application's filter sees a key before the control it goes to.
KeyRouter::KeyRouter(QWidget &form, std::function<bool()> preview)
    : QObject(&form)
    , m_form(form)
    , m_preview(std::move(preview))
{
    qApp->installEventFilter(this);
}

// A key goes to the focused control (or where it was sent), then up through the parents that
// ignore it, as one event.
bool KeyRouter::isFirstDelivery(QWidget &receiver, const QKeyEvent &event)
{
    const bool passedOn = &event == m_lastEvent && event.type() == m_lastType && event.key() == m_lastKey
        && event.timestamp() == m_lastTimestamp && m_lastReceiver && receiver.isAncestorOf(m_lastReceiver);
    if (passedOn)
        return false;
    m_lastEvent = &event;
    m_lastReceiver = &receiver;
    m_lastType = event.type();
    m_lastKey = event.key();
    m_lastTimestamp = event.timestamp();
    return true;
}

std::vector<KeyEvents *> KeyRouter::chainFor(QWidget &receiver) const
{
    std::vector<KeyEvents *> chain;
    if (KeyEvents *form = KeyEvents::find(m_form); form && (&receiver == &m_form || m_preview()))
        chain.push_back(form);
    // The inner editor of a combo box or a spin box is its control's.
    for (QWidget *w = &receiver; w && w != &m_form; w = w->parentWidget()) {
        if (KeyEvents *control = KeyEvents::find(*w)) {
            chain.push_back(control);
            break;
        }
    }
    return chain;
}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || m_replaying)
        return false;
    auto *receiver = qobject_cast<QWidget *>(watched);
    if (!receiver || receiver->window() != &m_form)
        return false;
    auto &key = static_cast<QKeyEvent &>(*event);
    if (!isFirstDelivery(*receiver, key))
        return false;
    const std::vector<KeyEvents *> chain = chainFor(*receiver);
    if (chain.empty())
        return false;
    return event->type() == QEvent::KeyPress ? keyDown(*receiver, key, chain) : keyUp(key, chain);
}

void KeyRouter::replay(QWidget &receiver, QKeyEvent &replacement)
{
    m_replaying = true;
    QCoreApplication::sendEvent(&receiver, &replacement);
    m_replaying = false;
}

bool KeyRouter::keyDown(QWidget &receiver, QKeyEvent &event, const std::vector<KeyEvents *> &chain)
{
    const int code = virtualKeyOf(event);
    const int current = fireKeyCode(KeyEvents::Kind::Down, code, event, chain);
    const bool keyStopped = code != 0 && current == 0;
    if (current != code && !keyStopped) {
        Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
        QKeyEvent replacement(QEvent::KeyPress, qtKeyOf(current, modifiers), modifiers);
        replay(receiver, replacement);
        return true;
    }
    const QString text = event.text();
    if (text.size() != 1)
        return keyStopped;
    QChar typed = text.at(0);
    for (KeyEvents *events : chain) {
        const EventFire &press = events->handler(KeyEvents::Kind::Press);
        if (!press)
            continue;
        QVariantList extra { QVariant(typed) };
        if (!press(extra))
            continue;
        const QString result = extra.value(0).toString();
        typed = result.isEmpty() ? QChar() : result.at(0);
        if (typed.isNull())
            return true;
    }
    if (!keyStopped && typed == text.at(0))
        return false;
    // The character alone, without what the key itself does.
    QKeyEvent character(QEvent::KeyPress, 0, event.modifiers(), QString(typed));
    replay(receiver, character);
    return true;
}

bool KeyRouter::keyUp(QKeyEvent &event, const std::vector<KeyEvents *> &chain)
{
    const int code = virtualKeyOf(event);
    return code != 0 && fireKeyCode(KeyEvents::Kind::Up, code, event, chain) == 0;
}

} // namespace vintrak::platform::forms
