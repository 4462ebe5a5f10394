#pragma once

#include <QTimer>

namespace vintrak::platform::forms {

// A form's timer. It ticks while it is enabled, its interval is above 0 and its form runs, so
// that no tick reaches a script before the form's handlers are bound. A new interval starts
// the count again.
class FormTimer : public QTimer {
    Q_OBJECT
public:
    explicit FormTimer(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int intervalMs() const { return m_interval; }
    void setIntervalMs(int interval);
    void setFormRunning(bool running);

private:
    void update(bool restart);

    bool m_enabled = true;
    int m_interval = 1000;
    bool m_formRunning = false;
};

} // namespace vintrak::platform::forms
