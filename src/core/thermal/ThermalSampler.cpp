#include "core/thermal/ThermalSampler.h"

#include "core/thermal/CpuTemperature.h"
#include "core/thermal/EffectiveClockMeter.h"

#include <atomic>
#include <thread>

namespace stovix {
namespace {

class ThreadThermalSampler final : public ThermalSampler {
public:
    explicit ThreadThermalSampler(std::function<ThermalSample()> measure) : m_measure(std::move(measure)) {}

    ~ThreadThermalSampler() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start() override
    {
        if (m_thread.joinable()) {
            if (!m_done.load())
                return;
            m_thread.join();
        }
        m_done.store(false);
        m_thread = std::thread([this] {
            m_sample = m_measure();
            m_done.store(true);
        });
    }

    std::optional<ThermalSample> Read() override
    {
        if (!m_thread.joinable() || !m_done.load())
            return std::nullopt;
        m_thread.join();
        return m_sample;
    }

private:
    std::function<ThermalSample()> m_measure;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    ThermalSample m_sample;  // written by the helper before m_done, read after it
};

std::function<ThermalSample()> MachineMeasure()
{
    // The meter probes its sources when it is made: on the first sample's helper, not when the
    // page is built. One helper runs at a time and each is joined before the next, so the meter
    // is never used from two threads at once.
    auto meter = std::make_shared<std::unique_ptr<EffectiveClockMeter>>();
    return [meter] {
        if (!*meter)
            *meter = std::make_unique<EffectiveClockMeter>();
        ThermalSample sample;
        sample.clock = (*meter)->Measure();
        if (const std::optional<CpuTemperature> temperature = ReadCpuTemperature())
            sample.celsius = temperature->celsius;
        return sample;
    };
}

}  // namespace

std::unique_ptr<ThermalSampler> MakeThreadThermalSampler(std::function<ThermalSample()> measure)
{
    return std::make_unique<ThreadThermalSampler>(measure ? std::move(measure) : MachineMeasure());
}

}  // namespace stovix
