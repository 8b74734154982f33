/*
 * Builds comment events whose text is fixed at construction, either looked up by string number or
 * handed in.
 */
#include "core/log/TraceComment.h"

#include "core/strings/StringTable.h"

namespace stovix {

TraceComment::TraceComment(int number, int stringId, FromString) : TraceEvent(number), m_text(LoadString(stringId)) {}

TraceComment::TraceComment(int number, std::string text) : TraceEvent(number), m_text(std::move(text)) {}

// Takes the sequence and thread as given.
TraceComment::TraceComment(int number, std::string text, std::int32_t sequence, std::uint32_t threadId)
    : TraceEvent(number, sequence, threadId), m_text(std::move(text))
{
}

}  // namespace stovix
