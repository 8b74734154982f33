#pragma once

#include "core/log/TraceComment.h"

namespace stovix {

// A note typed by the user.
class TraceNote : public TraceComment {
public:
    TraceNote(int number, std::string text) : TraceComment(number, std::move(text)) {}

    Rgb GetColor() const override { return {0, 125, 0}; }
};

}  // namespace stovix
