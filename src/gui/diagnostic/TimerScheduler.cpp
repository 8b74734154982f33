#include "gui/diagnostic/TimerScheduler.h"

namespace stovix {

CTimerScheduler::CTimerScheduler(QObject* parent) : QObject(parent)
{
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] {
        // A copy: the tick may stop the timers or start them anew.
        const std::function<void()> tick = m_tick;
        if (tick)
            tick();
    });
    connect(&m_stepTimer, &QTimer::timeout, this, [this] {
        // Taken out first: the step usually schedules the next one.
        std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        if (step)
            step();
    });
}

void CTimerScheduler::StartTicks(int periodMs, std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_tickTimer.start(periodMs);
}

void CTimerScheduler::StopTicks()
{
    m_tickTimer.stop();
}

void CTimerScheduler::After(int delayMs, std::function<void()> then)
{
    m_step = std::move(then);
    m_stepTimer.start(delayMs);
}

void CTimerScheduler::Post(std::function<void()> then)
{
    // Queued to this object: dropped with it, and by a CancelAfter in between.
    QMetaObject::invokeMethod(
        this,
        [this, posts = m_posts.load(), then = std::move(then)] {
            if (posts == m_posts.load())
                then();
        },
        Qt::QueuedConnection);
}

void CTimerScheduler::CancelAfter()
{
    m_stepTimer.stop();
    m_step = nullptr;
    m_posts.fetch_add(1);
}

}  // namespace stovix
