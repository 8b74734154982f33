/*
 * Checks the static CQArray::QuickSort on raw buffers, then CQArray as a growing container that
 * sorts itself. The sort tests pass a pointer, a count and a direction flag, and compare the
 * result with literal vectors or with std::sort through Sorted. Failure shows in two places, the
 * bool result and the last error, so tests that look at the error set it to 0 first. The
 * parameterised suite draws its inputs from one seeded generator, and the container tests follow
 * the capacity through Add and RemoveAll.
 */
#include "core/diagnostic/QArray.h"
#include "platform/LastError.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace stovix {
namespace {

// Takes the vector by value, so the caller's input keeps its order and only the returned copy is
// sorted.
std::vector<double> Sorted(std::vector<double> values, bool ascending)
{
    if (ascending)
        std::sort(values.begin(), values.end());
    else
        std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

TEST(CQArrayQuickSort, ThreeValuesBothWays)
{
    std::vector<double> values = {1.0, 3.0, 2.0};
    ASSERT_TRUE(CQArray::QuickSort(values.data(), 3, false));
    EXPECT_EQ(values, (std::vector<double>{3.0, 2.0, 1.0}));

    // The first call sorted the buffer in place, so the unsorted order has to be put back before
    // the other direction is tried.
    values = {1.0, 3.0, 2.0};
    ASSERT_TRUE(CQArray::QuickSort(values.data(), 3, true));
    EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(CQArrayQuickSort, FewerThanTwoElementsIsAnInvalidParameter)
{
    for (int count : {1, 0}) {
        // The pointer is valid for both counts, which leaves the count as the only reason for a
        // refusal.
        double one = 5.0;
        SetLastError(0);
        EXPECT_FALSE(CQArray::QuickSort(&one, count, true));
        EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
        EXPECT_EQ(one, 5.0);
    }
}

TEST(CQArrayQuickSort, AFaultWhileSortingIsCaught)
{
    // Two doubles on a page that may not be read.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    SetLastError(0);
    // A count of 2 passes the minimum tested above, so the sort goes on to touch the page. The
    // fault must come back as false with the same error code as a bad count instead of ending the
    // test process.
    EXPECT_FALSE(CQArray::QuickSort(static_cast<double*>(page), 2, false));
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    munmap(page, 4096);
}

TEST(CQArrayQuickSort, EqualValuesTerminateUnchanged)
{
    // When every element equals the pivot, a partition that does not advance on equality never
    // ends, and one that puts all elements on one side needs quadratic time. The largest count
    // makes either visible.
    for (int count : {2, 3, 1000, 262144}) {
        std::vector<double> values(static_cast<std::size_t>(count), 42.5);
        SetLastError(0);
        EXPECT_TRUE(CQArray::QuickSort(values.data(), count, false));
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 42.5; }));
        EXPECT_EQ(GetLastError(), 0u);
    }
}

// The name ends up in the test's name, where GoogleTest takes only letters, digits and underscores
// and no duplicates.
struct SortCase {
    std::string name;
    std::vector<double> values;
};

std::vector<SortCase> SortCases()
{
    std::vector<SortCase> cases;
    std::mt19937 random(3);
    for (int count : {2, 10, 11, 10000}) {
        std::vector<double> ascending(static_cast<std::size_t>(count));
        // Steps of 0.5 from -7.0 are exact in a double. Ten elements run from -7.0 to -2.5, while
        // zero is reached at i = 14, so only the 10000 case has both signs.
        for (int i = 0; i < count; ++i)
            ascending[static_cast<std::size_t>(i)] = i * 0.5 - 7.0;
        std::vector<double> reversed(ascending.rbegin(), ascending.rend());
        std::vector<double> shuffled = ascending;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // As the module draws them: at most 32,768 distinct values, so many duplicates.
        std::vector<double> duplicates;
        // The remainder leaves at most 50 distinct values, so among 10000 elements at least one
        // occurs 200 times or more.
        for (int i = 0; i < count; ++i)
            duplicates.push_back(static_cast<double>(random() % 50) * 123.12345678);
        const std::string n = std::to_string(count);
        cases.push_back({"sorted" + n, ascending});
        cases.push_back({"reversed" + n, reversed});
        cases.push_back({"shuffled" + n, shuffled});
        cases.push_back({"duplicates" + n, duplicates});
    }
    return cases;
}

class CQArrayQuickSortTable : public testing::TestWithParam<SortCase> {};

TEST_P(CQArrayQuickSortTable, SortsLikeTheStandardSortBothWays)
{
    for (bool ascending : {true, false}) {
        // A fresh copy for each direction, as the sort would otherwise start the second round from
        // ordered data.
        std::vector<double> values = GetParam().values;
        ASSERT_TRUE(CQArray::QuickSort(values.data(), static_cast<std::int32_t>(values.size()), ascending));
        EXPECT_EQ(values, Sorted(GetParam().values, ascending)) << (ascending ? "ascending" : "descending");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CQArrayQuickSortTable, testing::ValuesIn(SortCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CQArray, GrowsByAnEighthWithinFourAndOneThousandTwentyFour)
{
    CQArray array;
    std::vector<std::int32_t> capacities;
    for (std::int32_t i = 0; i < 20000; ++i) {
        // Read before Add, so that a difference afterwards means this very Add enlarged the
        // storage.
        const std::int32_t before = array.GetCapacity();
        ASSERT_EQ(array.Add(i * 1.5), i);
        if (array.GetCapacity() != before) {
            // The storage grows only when full, by max(4, min(1024, count / 8)).
            ASSERT_EQ(before, i);
            ASSERT_EQ(array.GetCapacity(), before + std::clamp(i / 8, 4, 1024));
            capacities.push_back(array.GetCapacity());
            // The old elements were copied, the new slots are zero.
            for (std::int32_t k = 0; k <= i; ++k)
                ASSERT_EQ(array[k], k * 1.5);
            for (std::int32_t k = i + 1; k < array.GetCapacity(); ++k)
                ASSERT_EQ(array.GetData()[k], 0.0);
        }
    }
    // The step is 4 up to a count of 39. At 40 it is 40 / 8 = 5, giving 45, and at 70 it is 8,
    // giving 78.
    const std::vector<std::int32_t> first = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63, 70, 78};
    ASSERT_GE(capacities.size(), first.size());
    EXPECT_EQ(std::vector<std::int32_t>(capacities.begin(), capacities.begin() + 16), first);
    // From 8,192 elements on, the step is capped at 1,024.
    EXPECT_EQ(capacities.back() - capacities[capacities.size() - 2], 1024);
    EXPECT_EQ(array.GetSize(), 20000);
}

TEST(CQArray, RemoveAllFreesTheStorageAndTheArraySortsItself)
{
    CQArray array;
    for (double value : {2.0, 9.0, -1.0, 4.0})
        array.Add(value);
    ASSERT_TRUE(array.QuickSort(false));
    EXPECT_EQ(std::vector<double>(array.GetData(), array.GetData() + 4), (std::vector<double>{9.0, 4.0, 2.0, -1.0}));

    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    // An emptied array is refused like a count of 0 above. The next Add starts growth afresh with
    // the minimum step of 4.
    SetLastError(0);
    EXPECT_FALSE(array.QuickSort(true));
    EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
    array.Add(1.0);
    EXPECT_EQ(array.GetCapacity(), 4);
}

}  // namespace
}  // namespace stovix
