/*
 * Checks that a sampler measures on a helper thread without holding up its caller. Start begins a
 * measurement, Read hands over a finished sample once and is empty otherwise, and destruction
 * waits for the helper. A gate that the test opens by hand fixes the order of the threads, so the
 * first test does not depend on how long a measurement takes.
 */
#include "core/thermal/ThermalSampler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace stovix {
namespace {

using namespace std::chrono_literals;

// A measurement that runs until the test lets it finish, numbering the samples it gives.
class GatedMeasure {
public:
    ThermalSample operator()()
    {
        std::unique_lock lock(m_mutex);
        m_running = true;
        m_changed.notify_all();
        // Waiting releases the mutex, so Finish can get in. The flag is cleared afterwards, so one
        // Finish lets one measurement through; the first gives 1000 MHz and 41 degrees.
        m_changed.wait(lock, [&] { return m_open; });
        m_open = false;
        m_running = false;
        ++m_taken;
        return {{1000.0 * m_taken, ClockSource::DependentChain}, 40.0 + m_taken};
    }
    void WaitUntilRunning()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_running; });
    }
    void Finish()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int Taken()
    {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_open = false;
    int m_taken = 0;
};

std::optional<ThermalSample> ReadWhenDone(ThermalSampler& sampler)
{
    // The limit turns a sample that never comes into an empty result.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    std::optional<ThermalSample> sample;
    while (!(sample = sampler.Read()) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    return sample;
}

TEST(ThreadThermalSamplerTest, ReadNeverWaitsForASampleUnderWayAndAStartMeanwhileIsIgnored)
{
    // Declared before the sampler, so it is destroyed after it: the helper uses the gate until the
    // sampler's destructor has waited for it. A start without a Finish would block there.
    GatedMeasure gate;
    const auto sampler = MakeThreadThermalSampler([&] { return gate(); });
    EXPECT_FALSE(sampler->Read());  // nothing begun

    sampler->Start();
    gate.WaitUntilRunning();
    EXPECT_FALSE(sampler->Read());  // under way: the caller goes on at once
    sampler->Start();               // the tick after a slow sample: no second helper
    gate.Finish();
    const std::optional<ThermalSample> first = ReadWhenDone(*sampler);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->clock.mhz, 1000.0);
    EXPECT_EQ(first->celsius, std::optional<double>(41.0));
    EXPECT_FALSE(sampler->Read());  // taken once

    sampler->Start();
    gate.WaitUntilRunning();
    gate.Finish();
    const std::optional<ThermalSample> second = ReadWhenDone(*sampler);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->clock.mhz, 2000.0);
    EXPECT_EQ(gate.Taken(), 2);
}

TEST(ThreadThermalSamplerTest, DestroyingItWaitsForTheHelper)
{
    // Atomic because the helper writes it, and outside the block so that it outlives the sampler.
    // The block ends right after Start, well within the 20 ms sleep, so true means the destructor
    // waited.
    std::atomic<bool> ended{false};
    {
        const auto sampler = MakeThreadThermalSampler([&] {
            std::this_thread::sleep_for(20ms);
            ended = true;
            return ThermalSample{};
        });
        sampler->Start();
    }
    EXPECT_TRUE(ended);
}

TEST(ThreadThermalSamplerTest, TheMachinesSamplerGivesAClockOffTheCallingThread)
{
    const auto sampler = MakeThreadThermalSampler();
    sampler->Start();
    const std::optional<ThermalSample> sample = ReadWhenDone(*sampler);
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->clock.IsValid());
    // Wide bounds, as the real clock differs between machines.
    EXPECT_GT(sample->clock.mhz, 100.0);
    EXPECT_LT(sample->clock.mhz, 10'000.0);
}

}  // namespace
}  // namespace stovix
