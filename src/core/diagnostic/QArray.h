#pragma once

#include <cstdint>

namespace stovix {

// A growable array of doubles, extended by QuickSort. When full, adding an element grows the
// storage by one eighth of the element count, at least 4 and at most 1,024 elements, copying the
// old elements into the new storage; new slots are zero. Removing all elements frees the storage.
class CQArray {
public:
    CQArray() = default;
    ~CQArray();
    CQArray(const CQArray&) = delete;
    CQArray& operator=(const CQArray&) = delete;

    // Appends `value` and returns its index. Throws std::bad_alloc when the storage cannot grow.
    std::int32_t Add(double value);
    void RemoveAll();

    std::int32_t GetSize() const { return m_size; }
    std::int32_t GetCapacity() const { return m_capacity; }
    double* GetData() { return m_data; }
    const double* GetData() const { return m_data; }
    double& operator[](std::int32_t index) { return m_data[index]; }
    double operator[](std::int32_t index) const { return m_data[index]; }

    // Sorts the array's elements (see the static form).
    bool QuickSort(bool ascending) { return QuickSort(m_data, m_size, ascending); }

    // Sorts `count` doubles at `data` in place, ascending or descending. With fewer than two
    // elements nothing is sorted, the thread's last error becomes 87 and the result is false. An
    // exception or a processor fault while sorting is caught with the same error and result.
    static bool QuickSort(double* data, std::int32_t count, bool ascending);

private:
    double* m_data = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
};

}  // namespace stovix
