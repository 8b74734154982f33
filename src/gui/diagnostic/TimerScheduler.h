#pragma once

#include "core/diagnostic/RunScheduler.h"

#include <QObject>
#include <QTimer>

#include <atomic>

namespace stovix {

// The run's timers as window timers of the user-interface thread: the tick (timer 1 of the page)
// and the delayed steps, which fire to the millisecond for the one-second clock measurements.
class CTimerScheduler : public QObject, public RunScheduler {
    Q_OBJECT
public:
    explicit CTimerScheduler(QObject* parent = nullptr);

    void StartTicks(int periodMs, std::function<void()> tick) override;
    void StopTicks() override;
    void After(int delayMs, std::function<void()> then) override;
    void Post(std::function<void()> then) override;
    void CancelAfter() override;

    bool Ticking() const { return m_tickTimer.isActive(); }
    int TickPeriod() const { return m_tickTimer.interval(); }
    bool StepPending() const { return m_stepTimer.isActive(); }

private:
    QTimer m_tickTimer;
    QTimer m_stepTimer;
    std::function<void()> m_tick;
    std::function<void()> m_step;
    std::atomic<int> m_posts{0};  // a post made before the last CancelAfter is dropped
};

}  // namespace stovix
