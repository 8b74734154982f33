/*
 * Stores doubles in a buffer that grows in steps, and sorts such a buffer in place. Add replaces
 * the buffer when it is full, so pointers and references into the old one end there. QuickSort
 * runs the recursive partition under the fault guard and turns a failure into false and a last
 * error.
 */
#include "core/diagnostic/QArray.h"

#include "platform/FaultGuard.h"
#include "platform/LastError.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace stovix {
namespace {

// The partition scheme: middle pivot, two scans towards each other, recursion on the left part
// and a loop on the right part.
template <bool Ascending>
void SortRange(double* a, std::int32_t lo, std::int32_t hi)
{
    for (;;) {
        // The pivot is copied, since the swaps may move its element. Descending, 1 3 2 has pivot
        // 3: 1 and 3 swap to give 3 1 2, then the loop sorts the right part to 3 2 1.
        const double pivot = a[(lo + hi) / 2];
        std::int32_t i = lo;
        std::int32_t j = hi;
        do {
            if constexpr (Ascending) {
                while (a[i] < pivot)
                    ++i;
                while (a[j] > pivot)
                    --j;
            } else {
                while (a[i] > pivot)
                    ++i;
                while (a[j] < pivot)
                    --j;
            }
            if (j < i)
                break;
            if (i != j)
                std::swap(a[i], a[j]);
            ++i;
            --j;
        } while (i <= j);

        if (lo < j)
            SortRange<Ascending>(a, lo, j);
        if (i >= hi)
            return;
        lo = i;
    }
}

}  // namespace

CQArray::~CQArray()
{
    delete[] m_data;
}

std::int32_t CQArray::Add(double value)
{
    if (m_size == m_capacity) {
        // With 16 elements 16 / 8 = 2 is raised to 4; 100 gives 12; 10,000 gives 1,250, cut to
        // 1,024.
        const std::int32_t growBy = std::clamp(m_size / 8, 4, 1024);
        const std::int32_t capacity = m_capacity + growBy;
        // Allocated before the old storage is freed, so a throw here leaves the array as it was.
        double* data = new double[static_cast<std::size_t>(capacity)]();
        if (m_size > 0)
            std::memcpy(data, m_data, static_cast<std::size_t>(m_size) * sizeof(double));
        delete[] m_data;
        m_data = data;
        m_capacity = capacity;
    }
    m_data[m_size] = value;
    return m_size++;
}

void CQArray::RemoveAll()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

bool CQArray::QuickSort(double* data, std::int32_t count, bool ascending)
{
    if (count < 2) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    bool failed = false;
    try {
        failed = RunGuarded([&] {
                     if (ascending)
                         SortRange<true>(data, 0, count - 1);
                     else
                         SortRange<false>(data, 0, count - 1);
                 }).faulted;
    } catch (...) {
        failed = true;
    }
    // The elements may be left partly sorted, as the swaps are made in place.
    if (failed) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    return true;
}

}  // namespace stovix
