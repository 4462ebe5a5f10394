// Pumping lets timers and repaints run inside long work but holds user input back.
#include "platform/os/EventPump.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

using vintrak::platform::os::EventPump;

namespace {

class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

} // namespace

TEST(EventPump, RunsDueTimersButKeepsKeyPressesQueued)
{
    QWindow window;
    window.show();
    QCoreApplication::processEvents();
    KeyPressCounter keys;
    window.installEventFilter(&keys);

    bool timerFired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerFired = true; });
    timer.start(1);
    QThread::msleep(10);
    // The way a key reaches the program: queued by the window system.
    QWindowSystemInterface::handleKeyEvent(
        &window, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));

    EventPump().pump();
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(keys.presses, 0);

    // Back in the event loop, the held key arrives without waiting for more input.
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.presses, 1);
}
