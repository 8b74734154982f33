#include "core/log/TraceError.h"

#include "core/strings/StringTable.h"

namespace stovix {

TraceError::TraceError(int number, int stringId) : TraceEvent(number), m_text(LoadString(stringId))
{
}

}  // namespace stovix
