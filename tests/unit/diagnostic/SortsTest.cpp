/*
 * Runs each sort over the same set of inputs and compares the result with std::sort, then checks
 * the array's bounds checks, the random generator and the shuffle built on it. Expected values
 * come from separate calculations, such as 64-bit arithmetic for the generator. The last test
 * starts new processes, because the generator that Permute uses by default belongs to the process
 * and keeps its state between calls.
 */
#include "core/diagnostic/Sorts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace stovix {
namespace {

std::vector<std::int32_t> Contents(const CheckedIntArray& array)
{
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < array.Count(); ++i)
        values.push_back(array[i]);
    return values;
}

// The array must hold at least as many elements as there are values, otherwise the checked access
// throws.
void Fill(CheckedIntArray& array, const std::vector<std::int32_t>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        array[static_cast<std::int32_t>(i)] = values[i];
}

struct NamedSort {
    const char* name;
    void (*sort)(CheckedIntArray&);
};

// MedianQuickSort also takes a range, so a lambda without captures adapts it to the one-argument
// function pointer.
const NamedSort kSorts[] = {
    {"InsertionSort", InsertionSort},
    {"HeapSort", HeapSort},
    {"ShellSort", ShellSort},
    {"MergeSort", MergeSort},
    {"MedianQuickSort", [](CheckedIntArray& a) { MedianQuickSort(a); }},
    {"IndirectSort", IndirectSort},
};

struct Input {
    std::string name;
    std::vector<std::int32_t> values;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    // A fixed seed makes the inputs the same on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int count : {0, 1, 2, 10, 11, 12, 10000}) {
        std::vector<std::int32_t> sorted(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            sorted[static_cast<std::size_t>(i)] = i;
        std::vector<std::int32_t> reversed(sorted.rbegin(), sorted.rend());
        std::vector<std::int32_t> shuffled = sorted;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<std::int32_t> duplicates;
        // Only the values -3 to 3 occur. The cast to a signed type comes before the subtraction,
        // so that it can go below zero.
        for (int i = 0; i < count; ++i)
            duplicates.push_back(static_cast<std::int32_t>(random() % 7) - 3);
        // Alternates between both ends of the range: INT32_MAX, INT32_MIN + 1, INT32_MAX - 2 and
        // so on. A sort that compared by subtracting would overflow here.
        std::vector<std::int32_t> extremes;
        for (int i = 0; i < count; ++i)
            extremes.push_back(i % 2 ? INT32_MIN + i : INT32_MAX - i);
        const std::string n = std::to_string(count);
        inputs.push_back({"sorted" + n, sorted});
        inputs.push_back({"reversed" + n, reversed});
        inputs.push_back({"shuffled" + n, shuffled});
        inputs.push_back({"duplicates" + n, duplicates});
        inputs.push_back({"extremes" + n, extremes});
    }
    return inputs;
}

class SortTable : public testing::TestWithParam<std::tuple<NamedSort, Input>> {};

TEST_P(SortTable, SortsAscendingInPlace)
{
    const auto& [sort, input] = GetParam();
    CheckedIntArray array(static_cast<std::int32_t>(input.values.size()));
    Fill(array, input.values);
    sort.sort(array);
    std::vector<std::int32_t> expected = input.values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Contents(array), expected);
}

// Six sorts times 35 inputs (7 sizes of 5 kinds) make 210 tests.
INSTANTIATE_TEST_SUITE_P(Sorts, SortTable, testing::Combine(testing::ValuesIn(kSorts), testing::ValuesIn(Inputs())),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, as in HeapSort_sorted10.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(MedianQuickSort, SortsOnlyTheGivenRange)
{
    std::vector<std::int32_t> values;
    // As 3 and 41 have no common factor, the 40 values all differ: index 13 gives 61 and index 14
    // gives 99.
    for (std::int32_t i = 0; i < 40; ++i)
        values.push_back(100 - i * 3 % 41);
    CheckedIntArray array(40);
    Fill(array, values);
    MedianQuickSort(array, 5, 30);
    std::vector<std::int32_t> expected = values;
    // The sort's upper bound is inclusive while std::sort's is not, hence 31 for 30.
    std::sort(expected.begin() + 5, expected.begin() + 31);
    EXPECT_EQ(Contents(array), expected);
}

TEST(CheckedIntArray, AccessOutsideTheCountThrows)
{
    CheckedIntArray array(3);
    EXPECT_NO_THROW(array[2] = 7);
    EXPECT_THROW(array[3], ArrayIndexOutOfBounds);
    EXPECT_THROW(array[-1], ArrayIndexOutOfBounds);
    const CheckedIntArray empty(0);
    EXPECT_THROW(empty[0], ArrayIndexOutOfBounds);
}

TEST(ShuffleGenerator, IsTheMinimalStandardGeneratorWithoutOverflow)
{
    ShuffleGenerator generator;  // state 1
    std::int64_t reference = 1;
    for (int n = 1; n <= 10000; ++n) {
        // The 64-bit product stays near 1.04e14 at most, so this reference cannot overflow.
        reference = reference * 48271 % 2147483647;
        ASSERT_EQ(generator.Next(), reference) << n;
    }
    // The standard's check value of this generator.
    EXPECT_EQ(generator.State(), 399268537);
    // Largest state: Schrage's method keeps every product inside 32 bits.
    ShuffleGenerator high(2147483646);
    // The state is one less than the modulus, so the result is 2147483647 - 48271 = 2147435376.
    EXPECT_EQ(high.Next(), static_cast<std::int32_t>(std::int64_t{2147483646} * 48271 % 2147483647));
}

std::vector<std::int32_t> Identity(std::int32_t count)
{
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = i;
    return values;
}

TEST(Permute, DrawsEachIndexFromZeroToI)
{
    // The expected shuffle, built independently: index = state / (2147483647 / (i + 1)).
    ShuffleGenerator reference(1);
    std::vector<std::int32_t> expected = Identity(1000);
    for (std::size_t i = 1; i < expected.size(); ++i) {
        // The state is below 2147483647, so the quotient stays below i + 1. For i = 1 the first
        // state, 48271, divided by 1073741823.5 gives index 0.
        const auto index = static_cast<std::size_t>(reference.Next() / (2147483647.0 / static_cast<double>(i + 1)));
        ASSERT_LE(index, i);
        std::swap(expected[i], expected[index]);
    }
    ShuffleGenerator generator(1);
    CheckedIntArray array(1000);
    Fill(array, Identity(1000));
    Permute(array, generator);
    EXPECT_EQ(Contents(array), expected);
    // Rules out a shuffle that leaves the array as it was, which would make the comparison above
    // worthless.
    EXPECT_NE(expected, Identity(1000));
    // Equal states show that Permute drew just as many numbers, 999 for 1000 elements.
    EXPECT_EQ(generator.State(), reference.State());
}

// A digest of the first permutation of 0..9,999.
std::uint64_t FirstPermutationDigest(ShuffleGenerator* generator)
{
    CheckedIntArray array(10000);
    for (std::int32_t i = 0; i < 10000; ++i)
        array[i] = i;
    if (generator)
        Permute(array, *generator);
    else
        Permute(array);  // the process's generator
    std::uint64_t digest = 1469598103934665603ull;
    // Each step mixes the value in and then multiplies, so the digest depends on the order and not
    // just on the contents.
    for (std::int32_t value : Contents(array))
        digest = (digest ^ static_cast<std::uint32_t>(value)) * 1099511628211ull;
    return digest;
}

TEST(PermuteDeathTest, FirstPermutationAfterStartIsTheSameInEveryProcess)
{
    // Each check runs in a freshly started copy of this program, which permutes with the
    // process's generator before anything else has used it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShuffleGenerator fromOne(1);
    // Used as a pattern against the child's stderr; it holds only letters, spaces and digits, so
    // it matches literally.
    const std::string expected = "first permutation " + std::to_string(FirstPermutationDigest(&fromOne));
    // Two children have to agree with the generator started at 1, and so with each other.
    for (int process = 0; process < 2; ++process) {
        EXPECT_EXIT(
            {
                std::fprintf(stderr, "first permutation %llu\n",
                             static_cast<unsigned long long>(FirstPermutationDigest(nullptr)));
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), expected);
    }
}

}  // namespace
}  // namespace stovix
