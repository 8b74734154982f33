#pragma once

#include "core/log/TraceEvent.h"

namespace stovix {

// A failure the user is told about; its text is a numbered string.
class TraceError : public TraceEvent {
public:
    TraceError(int number, int stringId);
    // An error with a text of its own, numbered NO_NUMBER (a hardware error the kernel reported).
    explicit TraceError(std::string text);

    Rgb GetColor() const override { return {128, 0, 0}; }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};

}  // namespace stovix
