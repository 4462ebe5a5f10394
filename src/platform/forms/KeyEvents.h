#pragma once

#include "platform/forms/ComponentClass.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace vintrak::platform::forms {

// The platform's code of a key (VK_RETURN = 13, 'A' = 65), 0 for a key it has none for.
int virtualKeyOf(const QKeyEvent &event);
// The constants scripts name the codes by: "VK_RETURN = 13; ...".
QString virtualKeyDeclarations();

// The key event handlers of one control or form: OnKeyDown with the key's code and the shift
// state, OnKeyPress with the typed character, OnKeyUp on release.
class KeyEvents : public QObject {
    Q_OBJECT
public:
    enum class Kind { Down, Press, Up };

    // Made on first use.
    static KeyEvents &of(QWidget &widget);
    static KeyEvents *find(QWidget &widget);

    void setHandler(Kind kind, EventFire fire);
    const EventFire &handler(Kind kind) const;

private:
    explicit KeyEvents(QWidget &widget);

    EventFire m_down;
    EventFire m_press;
    EventFire m_up;
};

// Raises the key events of a form and its controls as the platform does: the form's first while
// `preview` (KeyPreview) holds, else only for keys of its own, then the focused control's; all
// the OnKeyDowns, then all the OnKeyPresses. A handler that sets Key to 0 (#0) keeps the key from
// the rest, but a key stopped in OnKeyDown still types its character; a changed key or
// character goes on in its place.
class KeyRouter : public QObject {
public:
    KeyRouter(QWidget &form, std::function<bool()> preview);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isFirstDelivery(QWidget &receiver, const QKeyEvent &event);
    std::vector<KeyEvents *> chainFor(QWidget &receiver) const;
    bool keyDown(QWidget &receiver, QKeyEvent &event, const std::vector<KeyEvents *> &chain);
    bool keyUp(QKeyEvent &event, const std::vector<KeyEvents *> &chain);
    void replay(QWidget &receiver, QKeyEvent &replacement);

    QWidget &m_form;
    std::function<bool()> m_preview;
    bool m_replaying = false;
    // The delivery seen last, to tell it from its passing on to the receiver's parents.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    QEvent::Type m_lastType = QEvent::None;
    int m_lastKey = 0;
    quint64 m_lastTimestamp = 0;
};

// The set argument of an event (Shift: TShiftState), bit n for the n-th value.
struct SetArgument {
    qint64 bits = 0;
};

} // namespace vintrak::platform::forms

Q_DECLARE_METATYPE(vintrak::platform::forms::SetArgument)
