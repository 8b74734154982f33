/*
 * Checks a gate that holds a group of threads: set-up runs at once, but each body waits for a
 * release and is dropped on cancel or destruction. The tests count body runs in an atomic and
 * judge the gate by that count, polling for the end of the threads where they need it.
 */
#include "core/diagnostic/ModuleThreads.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace stovix {
namespace {

using namespace std::chrono_literals;

// Polls about once a millisecond for up to ten seconds; false lets the caller's ASSERT_TRUE report
// a condition that never came true.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ModuleThreadsTest, EveryThreadIsSetUpBeforeAnyBodyRunsAndAllRunAfterRelease)
{
    ModuleThreads threads;
    std::atomic<int> setUp{0};
    std::atomic<int> ran{0};
    std::atomic<bool> bodyBeforeRelease{false};
    std::atomic<bool> released{false};
    for (int i = 0; i < 6; ++i) {
        threads.Create([&] { ++setUp; },
                       [&] {
                           if (!released)
                               bodyBeforeRelease = true;
                           ++ran;
                       });
    }
    EXPECT_EQ(threads.Count(), 6u);
    ASSERT_TRUE(WaitFor([&] { return setUp == 6; }));
    // Gives a body that slipped past the gate time to show up in the count.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(threads.AllEnded());

    // Must come before Release, or a properly released body could still read false and be taken
    // for an early one.
    released = true;
    threads.Release();
    ASSERT_TRUE(WaitFor([&] { return threads.AllEnded(); }));
    EXPECT_EQ(ran, 6);
    EXPECT_FALSE(bodyBeforeRelease);
    threads.Join();
}

TEST(ModuleThreadsTest, CancelledThreadsEndWithoutRunningTheirBody)
{
    std::atomic<int> ran{0};
    {
        ModuleThreads threads;
        threads.Create({}, [&] { ++ran; });
        threads.Create({}, [&] { ++ran; });
        threads.Cancel();
        ASSERT_TRUE(WaitFor([&] { return threads.AllEnded(); }));
        threads.Release();  // too late: the gate was opened the other way
    }
    EXPECT_EQ(ran, 0);
}

TEST(ModuleThreadsTest, DestroyingUnreleasedThreadsCancelsThem)
{
    std::atomic<int> ran{0};
    {
        ModuleThreads threads;
        threads.Create({}, [&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

TEST(ModuleThreadsTest, AThreadThatCannotBeMadeLeavesNothingBehind)
{
    int made = 0;
    // The first call returns a real thread; the second throws the error std::thread gives when
    // resources run out.
    ModuleThreads threads([&made](std::function<void()> run) {
        if (++made == 2)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(run));
    });
    std::atomic<int> ran{0};
    threads.Create({}, [&] { ++ran; });
    EXPECT_THROW(threads.Create({}, [&] { ++ran; }), std::system_error);
    EXPECT_EQ(threads.Count(), 1u);
    threads.Release();
    ASSERT_TRUE(WaitFor([&] { return threads.AllEnded(); }));
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace stovix
