#pragma once

#include <cstdint>
#include <string>

namespace stovix {

// A colour as (red, green, blue).
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// One entry of the event log. Stamped at construction with the id of the constructing thread;
// the log numbers it with the next value of the process-wide sequence counter when it is added,
// under the same lock as the file line, so that the numbers rise in file order. Immutable once
// it has been handed to the log, so it can then be read from any thread.
class TraceEvent {
public:
    static constexpr int NO_NUMBER = -1;

    virtual ~TraceEvent() = default;
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;

    virtual Rgb GetColor() const = 0;
    virtual std::string GetText() const;
    // "%d  ", or empty for NO_NUMBER.
    virtual std::string GetNumberText() const;
    // The log file line: "%06d| ", then "%04d  " or six blanks, then the thread text, then the text.
    virtual std::string FormatLine() const;
    // "%08x ".
    virtual std::string GetThreadText() const;
    virtual int GetLineCount() const { return 1; }
    virtual int GetNumber() const { return m_number; }

    // The number the log gave the event; kUnnumbered before it was added.
    std::int32_t GetSequence() const { return m_sequence; }
    static constexpr std::int32_t kUnnumbered = -1;

    // Next value the sequence counter will hand out (for tests and diagnostics).
    static std::int32_t PeekNextSequence();

protected:
    explicit TraceEvent(int number);
    // For tests: an event with a given sequence and thread, bypassing the counter.
    TraceEvent(int number, std::int32_t sequence, std::uint32_t threadId);

private:
    friend class EventLog;
    // Gives the event the next value of the sequence counter (called under the log's lock).
    void TakeNextSequence();

    std::int32_t m_number;
    std::uint32_t m_threadId;
    std::int32_t m_sequence;
};

}  // namespace stovix
