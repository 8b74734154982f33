/*
 * Allocates zero-filled storage after raising a negative count to 0; m_count must stay declared
 * before m_data, whose initializer reads it.
 */
#include "core/diagnostic/CheckedIntArray.h"

namespace stovix {

CheckedIntArray::CheckedIntArray(std::int32_t count)
    : m_count(count < 0 ? 0 : count), m_data(new std::int32_t[static_cast<std::size_t>(m_count)]())
{
}

CheckedIntArray::~CheckedIntArray()
{
    delete[] m_data;
}

}  // namespace stovix
