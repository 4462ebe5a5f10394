#include "platform/forms/FormTimer.h"

namespace vintrak::platform::forms {

FormTimer::FormTimer(QObject *parent)
    : QTimer(parent)
{
}

void FormTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update(false);
}

void FormTimer::setIntervalMs(int interval)
{
    m_interval = interval;
    update(true);
}

void FormTimer::setFormRunning(bool running)
{
    m_formRunning = running;
    update(false);
}

void FormTimer::update(bool restart)
{
    const bool ticking = m_enabled && m_formRunning && m_interval > 0;
    if (!ticking)
        stop();
    else if (restart || !isActive())
        start(m_interval);
}

} // namespace vintrak::platform::forms
