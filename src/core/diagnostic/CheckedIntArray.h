#pragma once

#include <cstdint>
#include <exception>

namespace stovix {

// Thrown by every CheckedIntArray access outside 0 <= index < count.
class ArrayIndexOutOfBounds : public std::exception {
public:
    const char* what() const noexcept override { return "array index out of bounds"; }
};

// The Complex Matrix module's container: `count` signed 32-bit integers on the heap, every access
// checked.
class CheckedIntArray {
public:
    explicit CheckedIntArray(std::int32_t count);
    ~CheckedIntArray();
    CheckedIntArray(const CheckedIntArray&) = delete;
    CheckedIntArray& operator=(const CheckedIntArray&) = delete;

    std::int32_t Count() const { return m_count; }

    std::int32_t& operator[](std::int32_t index)
    {
        if (index < 0 || index >= m_count)
            throw ArrayIndexOutOfBounds();
        return m_data[index];
    }
    const std::int32_t& operator[](std::int32_t index) const
    {
        if (index < 0 || index >= m_count)
            throw ArrayIndexOutOfBounds();
        return m_data[index];
    }

private:
    std::int32_t m_count;
    std::int32_t* m_data;
};

}  // namespace stovix
