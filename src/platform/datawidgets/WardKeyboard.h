#pragma once

#include <QObject>

class QCoreApplication;

namespace vintrak::platform::datawidgets {

// The keyboard habits of the Windows programs that nurses come from, where Qt on this
// desktop lacks them: Enter on a focused push or tool button presses it, in every window
// of the application (Qt presses it only in dialogs). Check boxes and radio buttons keep
// Qt's keys. The wheel changes a date, time, number or choice box only while it has the focus;
// over any other it scrolls the page. The Menu key and Shift+F10 open the focused control's
// context menu, as a right-click does.
class WardKeyboard : public QObject {
public:
    explicit WardKeyboard(QCoreApplication &application);
    ~WardKeyboard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoreApplication &m_application;
};

} // namespace vintrak::platform::datawidgets
