#pragma once

#include <string>
#include <vector>

namespace stovix {

// Whether a kernel log message reports a hardware error: it holds "[Hardware Error]", "mce:",
// "EDAC", "AER" or "Machine check".
bool IsHardwareErrorLine(const std::string& message);

// The kernel log (/dev/kmsg, or a file standing for it in tests) read without blocking from the
// moment it is opened. Records are "prio,seq,time,flags;message" lines; the message is kept
// verbatim, continuation lines (" KEY=value") are passed over, and a line that arrives in two
// reads is joined.
class KernelLogReader {
public:
    KernelLogReader() = default;
    ~KernelLogReader();
    KernelLogReader(const KernelLogReader&) = delete;
    KernelLogReader& operator=(const KernelLogReader&) = delete;

    // Opens `path` at its end: only what the kernel writes later is read. False when it cannot be
    // read (missing, or reading it needs privileges); Unavailable() says why.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // The hardware-error messages written since the last call. A read error closes the log and
    // sets Unavailable().
    std::vector<std::string> ReadHardwareErrors();
    const std::string& Unavailable() const { return m_unavailable; }

private:
    void Close();
    void Take(const std::string& line, std::vector<std::string>& found) const;

    int m_fd = -1;
    std::vector<char> m_buffer;  // kept from one read to the next: the log is read at every tick
    std::string m_partial;       // the start of a line whose end has not been read yet
    std::string m_unavailable;
};

}  // namespace stovix
