#pragma once

#include "core/log/TraceEvent.h"

namespace stovix {

// A progress step: a numbered string, or a free text with number -1.
class TraceComment : public TraceEvent {
public:
    struct FromString {};  // tag: the text is the string-table entry `stringId`
    TraceComment(int number, int stringId, FromString);
    TraceComment(int number, std::string text);

    Rgb GetColor() const override { return {100, 100, 200}; }
    std::string GetText() const override { return m_text; }

protected:
    TraceComment(int number, std::string text, std::int32_t sequence, std::uint32_t threadId);

private:
    std::string m_text;
};

}  // namespace stovix
