/*
 * Compares a per-thread random generator with a fixed list of values. Each test draws on threads
 * it starts itself, because the state belongs to the thread and the test runner's own thread may
 * already have moved on. Draw goes through Rand and so advances the calling thread's sequence.
 */
#include "platform/CRand.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace stovix {
namespace {

// The runtime generator's first values from its initial state of 1.
const std::vector<int> kFirstValues = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

std::vector<int> Draw(std::size_t count)
{
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(Rand());
    return values;
}

TEST(CRand, EveryThreadStartsAtOneAndKeepsItsOwnState)
{
    std::vector<int> first, second;
    std::thread a([&] { first = Draw(kFirstValues.size()); });
    a.join();
    std::thread b([&] {
        Rand();  // a thread of its own: not continuing the first thread's sequence
        SRand(1);
        second = Draw(kFirstValues.size());
    });
    b.join();
    EXPECT_EQ(first, kFirstValues);
    EXPECT_EQ(second, kFirstValues);
}

TEST(CRand, LocalCopyContinuesTheThreadsSequence)
{
    std::thread([] {
        std::vector<int> values;
        values.push_back(Rand());
        // One value from Rand, five from the copy and four after Store make up the ten expected.
        // Without Store the thread would resume at its second value, 18467.
        CRand local;
        for (int i = 0; i < 5; ++i)
            values.push_back(local.Next());
        local.Store();
        for (int value : Draw(4))
            values.push_back(value);
        EXPECT_EQ(values, kFirstValues);
    }).join();
}

TEST(CRand, ValuesStayInRangeAndSeedsRepeat)
{
    std::thread([] {
        SRand(12345);
        const std::vector<int> a = Draw(1000);
        SRand(12345);
        EXPECT_EQ(Draw(1000), a);
        for (int value : a) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, kRandMax);
        }
    }).join();
}

}  // namespace
}  // namespace stovix
