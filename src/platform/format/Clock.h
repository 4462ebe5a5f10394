#pragma once

#include <QDateTime>

#include <chrono>

namespace vintrak::platform::format {

// The current moment. The program makes one SystemClock in main() and hands it down; every
// reader of "now" (the data module, the script engine, the date conversions) takes a Clock,
// so a test fixes the moment with a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set or moved forward.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start)
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    void setNow(const QDateTime &moment) { m_now = moment; }
    void advance(std::chrono::milliseconds span) { m_now = m_now.addMSecs(span.count()); }

private:
    QDateTime m_now;
};

} // namespace vintrak::platform::format
