/*
 * Finds the kernel's hardware error and throttling counters under a root folder and keeps their
 * values current. List walks the folders and /proc tables and fills m_counters; m_files,
 * m_interruptRows and m_poisoned hold indexes into it, through which the Read functions store new
 * values. A read that no longer fits the last listing returns false and so brings on another one,
 * at once for a /proc file and at the next read for the others. Descriptors are plain ints closed
 * by hand, and m_openFiles has to match the number of counter files held open.
 */
#include "core/hardware/HardwareCounters.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace stovix {
namespace {

// The rows of /proc/interrupts that count machine checks.
struct InterruptRowKind {
    std::string_view label;
    const char* name;
    HardwareErrorKind kind;
};
constexpr InterruptRowKind kInterruptRows[] = {
    {"MCE:", "MCE", HardwareErrorKind::Uncorrected},
    {"THR:", "THR", HardwareErrorKind::Corrected},
    {"DFR:", "DFR", HardwareErrorKind::Uncorrected},
};

// Paths are built as the root plus a text that starts with "/", so the root is kept without one at
// its end. SetRoot can then also compare two roots as plain strings.
std::string WithoutTrailingSlashes(std::string root)
{
    while (!root.empty() && root.back() == '/')
        root.pop_back();  // "/" reads "/proc/interrupts", not "//proc/interrupts"
    return root;
}

// A quarter of the process's limit of open files: the rest is the program's.
std::size_t OpenFileBudget()
{
    // The cap also covers an unlimited setting: a limit of 1024 gives 256 files, an unlimited one
    // 65536 / 4 = 16384.
    constexpr rlim_t kLargest = 1 << 16;
    rlimit limit{};
    // With a budget of 0 no counter file stays open, and ReadFile opens each one when it is read.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return static_cast<std::size_t>(std::min(limit.rlim_cur, kLargest) / 4);
}

// The -1 left behind makes a second call do nothing and tells the readers that the file has to be
// opened again.
void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The text of a small file, opened for this once (a DIMM's label); empty when it cannot be read.
std::string ReadText(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[256];
    // One read of at most 256 bytes: a longer text is cut there, and a failed read leaves the
    // result empty.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        text.assign(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The names in `folder` that start with `prefix` followed by a digit ("mc0", "cpu12"); with an
// empty prefix, every name but "." and "..".
std::vector<std::string> Entries(const std::string& folder, std::string_view prefix)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    // The names stay in the order the folder gives them, which becomes the order of the counters.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // With the prefix "cpu", "cpu12" passes but "cpu" and "cpufreq" do not. The length is
        // tested first so that name[prefix.size()] exists, and the cast is there because isdigit
        // must not get a negative char.
        if (!prefix.empty() && (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
                                !std::isdigit(static_cast<unsigned char>(name[prefix.size()]))))
            continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Skips leading blanks and ignores what follows the digits, so " 12 kB" gives 12. With no digits,
// or a number beyond 64 bits, it returns false and from_chars leaves `value` as it was; a counter
// whose read fails therefore keeps its last value.
bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc();
}

// Takes the next word off the front of `text`; an empty result means there are no more. A newline
// does not end a word, so callers pass a single line.
std::string_view NextToken(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    const std::string_view token = text.substr(start, end - start);
    text.remove_prefix(end);
    return token;
}

// Takes one line off `text`, without its newline. A last line with no newline takes all that is
// left, so a loop until `text` is empty comes to an end.
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// Which of kInterruptRows a line of /proc/interrupts is (its label taken off the line); none for
// the rows of numbered interrupts and the others.
std::optional<std::size_t> InterruptRowOf(std::string_view& line)
{
    // The label comes off even when no row matches; callers then drop the line.
    const std::string_view label = NextToken(line);
    for (std::size_t row = 0; row < std::size(kInterruptRows); ++row)
        if (label == kInterruptRows[row].label)
            return row;
    return std::nullopt;
}

// The kB of HardwareCorrupted in the text of /proc/meminfo.
std::optional<std::uint64_t> PoisonedKilobytes(std::string_view text)
{
    constexpr std::string_view kKey = "HardwareCorrupted:";
    std::size_t at = text.find(kKey);
    // Only a match at the start of a line counts, so a longer key that ends in the same letters is
    // passed over. A value of 0 is still a counter that was found, unlike nullopt.
    while (at != std::string_view::npos && at > 0 && text[at - 1] != '\n')
        at = text.find(kKey, at + 1);
    std::uint64_t kilobytes = 0;
    if (at == std::string_view::npos || !ParseNumber(text.substr(at + kKey.size()), kilobytes))
        return std::nullopt;
    return kilobytes;
}

}  // namespace

HardwareCounterReader::HardwareCounterReader(std::string root)
    : m_root(WithoutTrailingSlashes(std::move(root))), m_maxOpenFiles(OpenFileBudget())
{
}

HardwareCounterReader::~HardwareCounterReader()
{
    CloseFiles(m_files);
    Close(m_interrupts);
    Close(m_meminfo);
}

void HardwareCounterReader::SetRoot(std::string root)
{
    root = WithoutTrailingSlashes(std::move(root));
    // The same root again keeps the open files and the last listing.
    if (root == m_root)
        return;
    m_root = std::move(root);
    // CounterFile does not close its descriptor itself, so this has to come before the clear.
    // m_counters stays as it is until the next listing, which compares its names with the new ones
    // to decide whether Layout() changes.
    CloseFiles(m_files);
    m_files.clear();
    // The controllers hold indexes into m_files and cannot outlive its contents.
    m_controllers.clear();
    Close(m_interrupts);
    Close(m_meminfo);
    m_listDue = true;
}

void HardwareCounterReader::ReadAll()
{
    List();
    const bool controllers = ReadControllers(true);
    // `controllers` stands last so that a failed controller does not keep the other files from
    // being read.
    const bool read = ReadFiles(m_turnedFiles, m_files.size()) && controllers;
    // `fresh` holds only for the read that made the listing; left set, ReadFile would skip the
    // file from then on.
    for (CounterFile& file : m_files)
        file.fresh = false;
    m_listDue = !read;
}

void HardwareCounterReader::Read()
{
    // Every kListEvery-th read lists again, which reads the /proc files too; their rows changing
    // asks for a listing at once.
    const bool listing = m_listDue || ++m_readsSinceListing >= kListEvery || !ReadProcFiles();
    if (listing)
        List();
    const bool controllers = ReadControllers(false);
    const bool read = ReadTurn() && controllers;
    if (listing)
        for (CounterFile& file : m_files)
            file.fresh = false;
    // A file that could not be read asks for a listing at the next read, not in this one.
    m_listDue = !read;
}

void HardwareCounterReader::List()
{
    // The former files and counters are set aside, not dropped, so that AddFile can take over open
    // descriptors and known values.
    m_formerFiles = std::exchange(m_files, {});
    m_formerCounters = std::exchange(m_counters, {});
    m_formerPaths.clear();
    // The keys are views into the paths in m_formerFiles, so that vector must not change its size
    // or its paths while the map is in use.
    for (std::size_t i = 0; i < m_formerFiles.size(); ++i)
        m_formerPaths.emplace(m_formerFiles[i].path, i);
    m_controllers.clear();
    m_present = {};

    ListInterrupts();
    ListMeminfo();
    ListEdac();
    // The order of the calls sets this border: what ListEdac added lies before it and goes with
    // the controllers, what follows is read in turns.
    m_turnedFiles = m_files.size();
    ListAer();
    ListThrottle();

    const auto sameCounter = [](const HardwareCounter& a, const HardwareCounter& b) {
        return a.source == b.source && a.name == b.name;
    };
    // Compares sources and names in order, not values. The same counters in another order also
    // change the layout, since users hold on to places in the list.
    if (!std::equal(m_counters.begin(), m_counters.end(), m_formerCounters.begin(), m_formerCounters.end(),
                    sameCounter))
        ++m_layout;
    m_formerPaths.clear();
    // AddFile left -1 in each entry whose descriptor it took over, so only files that were not
    // found again are closed here.
    CloseFiles(m_formerFiles);  // of what has gone
    m_formerFiles.clear();
    m_formerCounters.clear();
    m_readsSinceListing = 0;
    m_listDue = false;
}

void HardwareCounterReader::ListInterrupts()
{
    m_interruptsHeader.clear();
    m_interruptRows.clear();
    std::string_view text;
    if (!ReadWhole(m_interrupts, "/proc/interrupts", text))
        return;
    const std::string_view header = NextLine(text);
    // A copy, because `text` points into m_text, which the next ReadWhole overwrites.
    m_interruptsHeader = header;
    std::vector<std::string_view> processors;
    std::string_view names = header;
    for (std::string_view token = NextToken(names); !token.empty(); token = NextToken(names))
        processors.push_back(token);
    while (!text.empty()) {
        std::string_view line = NextLine(text);
        const std::optional<std::size_t> row = InterruptRowOf(line);
        if (!row)
            continue;
        m_present[static_cast<std::size_t>(HardwareSource::MachineCheck)] = true;
        // The row's counters start at the present end of m_counters, so this is noted before they
        // are added. With "CPU0 CPU1" as header, "MCE: 3 0" adds "CPU0 MCE" = 3 and "CPU1 MCE" =
        // 0, and count becomes 2.
        InterruptRow found{*row, m_counters.size(), 0};
        for (const std::string_view processor : processors) {
            std::uint64_t value = 0;
            // A row with fewer numbers than processors ends here and keeps the counters it has.
            if (!ParseNumber(NextToken(line), value))
                break;
            m_counters.push_back({HardwareSource::MachineCheck,
                                  std::string(processor) + " " + kInterruptRows[*row].name, kInterruptRows[*row].kind,
                                  true, value});
            ++found.count;
        }
        m_interruptRows.push_back(found);
    }
}

void HardwareCounterReader::ListMeminfo()
{
    m_poisoned = kNone;
    std::string_view text;
    if (!ReadWhole(m_meminfo, "/proc/meminfo", text))
        return;
    const std::optional<std::uint64_t> kilobytes = PoisonedKilobytes(text);
    if (!kilobytes)
        return;
    m_present[static_cast<std::size_t>(HardwareSource::PoisonedMemory)] = true;
    m_poisoned = m_counters.size();
    m_counters.push_back(
        {HardwareSource::PoisonedMemory, "HardwareCorrupted kB", HardwareErrorKind::Uncorrected, true, *kilobytes});
}

void HardwareCounterReader::ListEdac()
{
    const std::string folder = m_root + "/sys/devices/system/edac/mc/";
    for (const std::string& mc : Entries(folder, "mc")) {
        const std::string path = folder + mc;
        Controller controller;
        if (AddFile(path + "/ce_count", false, true,
                    {HardwareSource::MemoryController, mc + " ce_count", HardwareErrorKind::Corrected, true, 0}))
            controller.ce = m_files.size() - 1;
        if (AddFile(path + "/ue_count", false, true,
                    {HardwareSource::MemoryController, mc + " ue_count", HardwareErrorKind::Uncorrected, true, 0}))
            controller.ue = m_files.size() - 1;
        if (controller.ce != kNone || controller.ue != kNone)
            m_present[static_cast<std::size_t>(HardwareSource::MemoryController)] = true;
        // The DIMM files are added one after another from here to dimmsEnd, so a pair of indexes
        // is enough to read them together.
        controller.dimms = m_files.size();
        for (const std::string& dimm : Entries(path, "dimm")) {
            const std::string dimmPath = path + "/" + dimm;
            std::string name = mc + " " + dimm;
            std::string label = ReadText(dimmPath + "/dimm_label");
            // The newline at the end of the label would otherwise get into the counter's name.
            while (!label.empty() && std::isspace(static_cast<unsigned char>(label.back())))
                label.pop_back();
            if (!label.empty())
                name += " \"" + label + "\"";
            // Read only when their controller's counts moved: not worth a file kept open.
            AddFile(dimmPath + "/dimm_ce_count", false, false,
                    {HardwareSource::MemoryController, name + " ce_count", HardwareErrorKind::Corrected, false, 0});
            AddFile(dimmPath + "/dimm_ue_count", false, false,
                    {HardwareSource::MemoryController, name + " ue_count", HardwareErrorKind::Uncorrected, false, 0});
        }
        controller.dimmsEnd = m_files.size();
        m_controllers.push_back(controller);
    }
}

void HardwareCounterReader::ListAer()
{
    struct AerFile {
        const char* file;
        const char* name;
        HardwareErrorKind kind;
    };
    // The names start with a blank because they are put straight after the device's name.
    static constexpr AerFile kFiles[] = {
        {"/aer_dev_correctable", " correctable", HardwareErrorKind::Corrected},
        {"/aer_dev_nonfatal", " nonfatal", HardwareErrorKind::Uncorrected},
        {"/aer_dev_fatal", " fatal", HardwareErrorKind::Uncorrected},
    };
    const std::string folder = m_root + "/sys/bus/pci/devices/";
    // Devices without these files are tried again at each listing, since AddFile remembers only
    // those that held a counter.
    for (const std::string& device : Entries(folder, ""))
        for (const AerFile& file : kFiles)
            if (AddFile(folder + device + file.file, true, true,
                        {HardwareSource::PciBus, device + file.name, file.kind, true, 0}))
                m_present[static_cast<std::size_t>(HardwareSource::PciBus)] = true;
}

void HardwareCounterReader::ListThrottle()
{
    static constexpr const char* kFiles[] = {"core_throttle_count", "package_throttle_count"};
    const std::string folder = m_root + "/sys/devices/system/cpu/";
    for (const std::string& cpu : Entries(folder, "cpu"))
        for (const char* file : kFiles)
            if (AddFile(folder + cpu + "/thermal_throttle/" + file, false, true,
                        {HardwareSource::ThermalThrottle, cpu + " " + file, HardwareErrorKind::Throttling, true, 0}))
                m_present[static_cast<std::size_t>(HardwareSource::ThermalThrottle)] = true;
}

bool HardwareCounterReader::AddFile(std::string path, bool aerTotal, bool keepOpen, HardwareCounter counter)
{
    // The counter's index is the place it gets at the end of this function. Both lists grow
    // together there, so an early return leaves them unchanged.
    CounterFile file{std::move(path), -1, aerTotal, false, m_counters.size()};
    if (const auto former = m_formerPaths.find(file.path); former != m_formerPaths.end()) {
        CounterFile& kept = m_formerFiles[former->second];
        // Moving the descriptor leaves m_openFiles unchanged and keeps List from closing it with
        // the former files.
        file.fd = std::exchange(kept.fd, -1);
        // A file read in turns may have to wait for its next read. Until then it shows its last
        // value; a 0 would look like a counter that was reset.
        counter.value = m_formerCounters[kept.counter].value;
    } else {
        // A new file: opened and read once, to see that it holds a counter.
        file.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0)
            return false;
        const bool holds = ReadValue(file.fd, aerTotal, counter.value);
        // A file closed here was not yet counted in m_openFiles, so plain Close is right and
        // CloseFiles is not needed.
        if (!holds || !keepOpen || m_openFiles >= m_maxOpenFiles)
            Close(file.fd);
        else
            ++m_openFiles;
        if (!holds)
            return false;
        file.fresh = true;
    }
    m_files.push_back(std::move(file));
    m_counters.push_back(std::move(counter));
    return true;
}

void HardwareCounterReader::CloseFiles(std::vector<CounterFile>& files)
{
    for (CounterFile& file : files) {
        if (file.fd >= 0)
            --m_openFiles;
        Close(file.fd);
    }
}

bool HardwareCounterReader::ReadProcFiles()
{
    return ReadInterrupts() && ReadMeminfo();
}

bool HardwareCounterReader::ReadInterrupts()
{
    if (m_interrupts < 0)
        return true;  // not there at the listing
    std::string_view text;
    // Another header means that processors came or went, so the columns may no longer belong to
    // the same counters.
    if (!ReadWhole(m_interrupts, "/proc/interrupts", text) || NextLine(text) != m_interruptsHeader)
        return false;
    std::size_t found = 0;
    while (!text.empty()) {
        std::string_view line = NextLine(text);
        const std::optional<std::size_t> row = InterruptRowOf(line);
        if (!row)
            continue;
        // The rows must come in the order of the listing. The first test guards the index when
        // there are more rows than before. Values already stored when this fails do no lasting
        // harm, as Read then lists anew.
        if (found == m_interruptRows.size() || m_interruptRows[found].row != *row)
            return false;
        const InterruptRow& known = m_interruptRows[found++];
        for (std::size_t i = 0; i < known.count; ++i)
            if (!ParseNumber(NextToken(line), m_counters[known.first + i].value))
                return false;
    }
    return found == m_interruptRows.size();
}

bool HardwareCounterReader::ReadMeminfo()
{
    if (m_meminfo < 0)
        return true;
    std::string_view text;
    if (!ReadWhole(m_meminfo, "/proc/meminfo", text))
        return false;
    const std::optional<std::uint64_t> kilobytes = PoisonedKilobytes(text);
    // The line must be there just when the listing found it; a change either way asks for a new
    // listing.
    if (kilobytes.has_value() != (m_poisoned != kNone))
        return false;
    if (kilobytes)
        m_counters[m_poisoned].value = *kilobytes;
    return true;
}

bool HardwareCounterReader::ReadControllers(bool all)
{
    bool read = true;
    for (const Controller& controller : m_controllers) {
        bool moved = false;
        for (const std::size_t count : {controller.ce, controller.ue}) {
            if (count == kNone)
                continue;
            std::uint64_t& value = m_counters[m_files[count].counter].value;
            const std::uint64_t before = value;
            // ReadFile stands before `&& read` so that it runs even after an earlier failure.
            read = ReadFile(m_files[count]) && read;
            moved = moved || value != before;
        }
        // A fresh count is not read again and so does not count as moved; DIMM files new in the
        // same listing were read there too.
        if (all || moved)
            read = ReadFiles(controller.dimms, controller.dimmsEnd) && read;
    }
    return read;
}

bool HardwareCounterReader::ReadTurn()
{
    const std::size_t files = m_files.size() - m_turnedFiles;
    if (files <= kFilesPerRead)
        return ReadFiles(m_turnedFiles, m_files.size());
    bool read = true;
    // With 100 files and m_turn at 0, one read takes files 0 to 63 and the next 64 to 99 and then
    // 0 to 27, leaving m_turn at 128 % 100 = 28.
    for (std::size_t i = 0; i < kFilesPerRead; ++i)
        read = ReadFile(m_files[m_turnedFiles + m_turn++ % files]) && read;
    m_turn %= files;
    return read;
}

bool HardwareCounterReader::ReadFiles(std::size_t begin, std::size_t end)
{
    bool read = true;
    for (std::size_t i = begin; i < end; ++i)
        read = ReadFile(m_files[i]) && read;
    return read;
}

bool HardwareCounterReader::ReadFile(const CounterFile& file)
{
    if (file.fresh)
        return true;  // read by the listing a moment ago
    int fd = file.fd;
    if (fd < 0 && (fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
        return false;
    const bool read = ReadValue(fd, file.aerTotal, m_counters[file.counter].value);
    // Only a descriptor opened for this read differs from file.fd; the one kept open must stay
    // open.
    if (fd != file.fd)
        ::close(fd);
    return read;
}

bool HardwareCounterReader::ReadValue(int fd, bool aerTotal, std::uint64_t& value)
{
    // Reading at offset 0 gets the present value without a seek or a new open.
    const ssize_t n = ::pread(fd, m_buffer.data(), m_buffer.size(), 0);
    if (n < 0)
        return false;
    std::string_view text(m_buffer.data(), static_cast<std::size_t>(n));
    if (aerTotal) {
        const std::size_t at = text.find("TOTAL_ERR_");
        // For a total, the number after the first blank following the key is taken: "TOTAL_ERR_COR
        // 5" leaves " 5". A missing key is passed on as npos and ends in false.
        const std::size_t blank = at == std::string_view::npos ? at : text.find(' ', at);
        if (blank == std::string_view::npos)
            return false;
        text.remove_prefix(blank);
    }
    return ParseNumber(text, value);
}

// Opens the file if `fd` is -1 and leaves it open. `text` points into m_text, which both /proc
// files share, so it holds only until the next call.
bool HardwareCounterReader::ReadWhole(int& fd, const char* relative, std::string_view& text)
{
    if (fd < 0 && (fd = ::open((m_root + relative).c_str(), O_RDONLY | O_CLOEXEC)) < 0)
        return false;
    if (m_text.empty())
        m_text.resize(64 * 1024);
    std::size_t size = 0;
    for (;;) {
        // A full buffer must grow before the next pread: a request for 0 bytes would return 0 and
        // look like the end of the file.
        if (size == m_text.size())
            m_text.resize(m_text.size() * 2);
        const ssize_t n = ::pread(fd, m_text.data() + size, m_text.size() - size, static_cast<off_t>(size));
        // Only 0 marks the end, since a /proc file may give less than was asked for while more is
        // to come.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Closed, so that the next attempt opens the file anew.
            Close(fd);
            return false;
        }
        size += static_cast<std::size_t>(n);
    }
    text = std::string_view(m_text.data(), size);
    return true;
}

}  // namespace stovix
