#pragma once

#include "core/log/TraceEvent.h"

namespace stovix {

// A failure the user is told about; its text is a numbered string.
class TraceError : public TraceEvent {
public:
    TraceError(int number, int stringId);

    Rgb GetColor() const override { return {128, 0, 0}; }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};

}  // namespace stovix
