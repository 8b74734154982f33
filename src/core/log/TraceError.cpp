/*
 * Builds error events, numbered with a string-table text or unnumbered with the caller's own.
 */
#include "core/log/TraceError.h"

#include "core/strings/StringTable.h"

#include <utility>

namespace stovix {

TraceError::TraceError(int number, int stringId) : TraceEvent(number), m_text(LoadString(stringId)) {}

TraceError::TraceError(std::string text) : TraceEvent(NO_NUMBER), m_text(std::move(text)) {}

}  // namespace stovix
