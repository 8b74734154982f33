/*
 * Checks how AppSettings takes its defaults, goes to and from a RegistryStore and applies its
 * presets. The store tests work on a file in a temporary folder: they write it with SaveSettings
 * or as raw text, load it through a store object and compare whole AppSettings objects.
 * BoxRecorder and ErrorRecorder catch the messages and the logged error numbers, while
 * WatchedStore records the order of calls or makes one fail. The preset and mode tests need no
 * store and work from a made-up ProcessorInfo.
 */
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/log/TraceError.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsReporter.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace stovix {
namespace {

// The key as the store's methods take it; kSection is the same key as a header line of the file,
// so the two must change together.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite";
constexpr const char* kSection = "[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n";
// Another program's values, which no save may lose.
constexpr const char* kOtherProgram =
    "[HKEY_CURRENT_USER\\Software\\Another Vendor\\Tool]\r\n"
    "\"Path\"=\"C:\\\\Tools\\\\tool.exe\"\r\n"
    "\"Flags\"=dword:0000002a\r\n"
    "a line only that program understands\r\n"
    "\r\n";

// Module prefixes in slot order, as the registry names them.
const char* const kPrefixes[] = {"ComplexMatrixMod", "CalculatingPiMod", "QSortMod",   "PrimeTestMod",
                                 "ChipsetMod",       "L1CacheMod",       "L2CacheMod", "MemoryMod",
                                 "PeripheralsMod",   "MMXMod",           "SSEMod",     "3DNowMod"};

// Twelve prefixes times the numbers 0 to 5 give 72 names. The number is the outer loop: value 0 of
// all the slots comes first, then value 1, and loading and saving are expected to keep this order.
std::vector<std::string> ModuleValueNames()
{
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k)
        for (const char* prefix : kPrefixes)
            names.push_back(prefix + std::to_string(k));
    return names;
}

struct BoxRecorder : SettingsReporter {
    std::vector<std::string> texts;
    void ShowError(const std::string& text) override { texts.push_back(text); }
};

struct ErrorRecorder : EventLogListener {
    std::vector<int> errors;  // numbers of the TraceErrors logged
    int others = 0;
    void EventAdded(const TraceEvent& event, int) override
    {
        // Sorted by the event's type and not by its number, so a plain event numbered 120 would
        // not pass for an error.
        if (dynamic_cast<const TraceError*>(&event))
            errors.push_back(event.GetNumber());
        else
            ++others;
    }
};

// Records the names the settings read and write, in order; can throw at a chosen call.
class WatchedStore : public RegistryStore {
public:
    using RegistryStore::RegistryStore;
    std::vector<std::string> queried;
    std::vector<std::string> written;
    std::size_t throwAtQuery = SIZE_MAX;  // index of the call that throws
    std::size_t throwAtWrite = SIZE_MAX;
    bool failFlush = false;

    RegResult QueryValue(std::string_view key, std::string_view name, RegValue& value) override
    {
        // The size is the number of calls let through so far: 5 lets calls 0 to 4 pass and throws
        // at the sixth. SIZE_MAX is out of reach, so by default no call throws.
        if (queried.size() == throwAtQuery)
            throw std::runtime_error("query");
        queried.emplace_back(name);
        return RegistryStore::QueryValue(key, name, value);
    }
    RegResult SetValue(std::string_view key, std::string_view name, const RegValue& value) override
    {
        // Throws ahead of both the record and the base class, so the refused value is neither
        // listed nor stored.
        if (written.size() == throwAtWrite)
            throw std::runtime_error("write");
        written.emplace_back(name);
        return RegistryStore::SetValue(key, name, value);
    }
    RegResult Flush() override { return failFlush ? RegResult::DiskFull : RegistryStore::Flush(); }
};

ProcessorInfo Cpu(int processors, bool mmx, bool sse, bool threeDNow)
{
    ProcessorInfo cpu;
    cpu.availableProcessors = processors;
    cpu.totalProcessors = processors;
    cpu.hasMMX = mmx;
    cpu.sseUsable = sse;
    cpu.has3DNow = threeDNow;
    return cpu;
}

// Without an argument this is a machine with two processors, MMX and SSE but no 3DNow!. The result
// serves both as the state before a load and as the base of an expected state.
AppSettings Defaults(const ProcessorInfo& cpu = Cpu(2, true, true, false))
{
    AppSettings settings;
    settings.ApplyDefaultSettings(cpu);
    return settings;
}

// Every stored value different from its default and from every other one.
AppSettings Distinct()
{
    AppSettings s = Defaults();
    s.VisualEffects = false;
    s.Logging = false;
    s.PriorityClass = 256;
    s.ThreadPriority = -15;
    s.Precision = 3;
    s.Port = 2525;
    s.TimeOut = INT32_MAX;
    s.TimeSet = 4;
    s.TimeManualHrs = 30;
    s.IntBench = false;
    s.FPBench = false;
    s.MMXBench = false;
    s.SSEBench = false;
    s.ThreeDNowBench = true;
    s.MemBench = false;
    s.SmartMode = false;
    s.BurnInMode = true;
    s.SMTP = "smtp.example.org";
    s.FirstName = "Zoë \"Z\"";
    s.LastName = R"(O'Brien\Back)";
    // The longest text that is stored; one of 255 characters is left out, as later tests show.
    s.Email = std::string(254, 'e');
    // Slots lie 100 apart and k adds at most 35, so no two module values meet: slot 7, for
    // example, ends at 700 + 35 - 50 = 685. The very last one is moved close to the lowest 32-bit
    // number to try the range.
    for (int slot = 0; slot < kModuleSlotCount; ++slot)
        for (int k = 0; k < ModuleSettings::kValueCount; ++k)
            s.Modules[static_cast<std::size_t>(slot)].Value(k) =
                slot * 100 + k * 7 - 50 + (slot == 11 && k == 5 ? INT32_MIN + 50 : 0);
    return s;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and no
// recorded boxes. The event log is shared through Instance() and outlives the fixture, which is
// why the listener is attached and detached around each test.
class AppSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        EventLog::Instance().Attach(&log);  // replays what earlier tests logged
        // Must come after Attach, because the replay has just filled the recorder; the other way
        // round, errors of earlier tests would show up in log.errors. Assigning keeps the address
        // that Attach was given.
        log = ErrorRecorder{};
    }
    // The recorder dies with the fixture, so the shared log must let go of it first.
    void TearDown() override { EventLog::Instance().Detach(); }

    // The temporary stream closes at the end of its statement, so the text is in the file before a
    // store opens it. Binary mode keeps the line ends as they are on Windows.
    void WriteStore(const std::string& text)
    {
        std::ofstream(dir / RegistryStore::kFileName, std::ios::binary) << text;
    }
    std::string StoreText() const { return test::ReadFile(dir / RegistryStore::kFileName); }

    test::TempDir dir;
    BoxRecorder boxes;
    ErrorRecorder log;
};

TEST_F(AppSettingsTest, DefaultsFollowTheProcessorsInstructionSets)
{
    // The bits of flags run through all eight combinations; 5, for example, is MMX and 3DNow!
    // without SSE.
    for (int flags = 0; flags < 8; ++flags) {
        const bool mmx = flags & 1, sse = flags & 2, threeDNow = flags & 4;
        AppSettings expected;
        expected.MMXBench = mmx;
        expected.SSEBench = sse;
        expected.ThreeDNowBench = threeDNow;
        expected.IntBench = expected.FPBench = expected.MemBench = true;
        expected.Precision = 1;
        expected.Port = 25;
        expected.TimeOut = 5;
        expected.ProgramName = "Stovix Pro 3.3 (Lite Edition)";
        expected.VersionCode = -322;
        expected.VisualEffects = expected.Logging = expected.SmartMode = true;
        EXPECT_EQ(Defaults(Cpu(1, mmx, sse, threeDNow)), expected) << flags;
    }
}

TEST_F(AppSettingsTest, AllValuesRoundTripThroughTheStore)
{
    const AppSettings saved = Distinct();
    RegistryStore store(dir.Path());
    ASSERT_TRUE(AppSettings(saved).SaveSettings(store, &boxes));

    AppSettings loaded;  // all zero: every stored field must come from the store
    // A second store object on the same folder, so that the values come from the file and not from
    // what the first one holds in memory.
    RegistryStore reader(dir.Path());
    ASSERT_TRUE(loaded.LoadSettings(reader, &boxes));
    AppSettings expected = saved;
    expected.ProgramName.clear();  // written, never read
    expected.VersionCode = 0;
    EXPECT_EQ(loaded, expected);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(log.errors.empty());

    const std::vector<std::string> names = reader.ValueNames(kKey);
    // 23 single values and 12 * 6 for the modules.
    EXPECT_EQ(names.size(), 95u);
    const std::string text = StoreText();
    // Numbers are stored with the lowest byte first: -322 is fffffebe and becomes be,fe,ff,ff, and
    // 2525 is 9dd and becomes dd,09,00,00. The line ends in the search text make sure that a whole
    // line matches.
    EXPECT_NE(text.find("\r\n\"Version\"=hex:be,fe,ff,ff\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\"Program Name\"=\"Stovix Pro 3.3 (Lite Edition)\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\"Port\"=hex:dd,09,00,00\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\"Logging\"=hex:00,00,00,00\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\"3DNowBench\"=hex:01,00,00,00\r\n"), std::string::npos);
    // Every value but the five strings is a 4-byte binary.
    int strings = 0;
    for (const std::string& name : names) {
        RegValue value;
        ASSERT_EQ(reader.QueryValue(kKey, name, value), RegResult::Ok);
        if (value.type == kRegSz) {
            ++strings;
        } else {
            EXPECT_EQ(value.type, kRegBinary) << name;
            EXPECT_EQ(value.data.size(), 4u) << name;
        }
    }
    EXPECT_EQ(strings, 5);
}

TEST_F(AppSettingsTest, ReadsAndWritesInTheirFixedOrders)
{
    // Loading asks for 93 names, two fewer than saving writes, because Program Name and Version
    // are not read back. The tests that throw at a chosen call depend on the start of both lists.
    std::vector<std::string> loadOrder = {
        "SMTP",     "Email",      "FirstName", "LastName",      "PriorityClass", "ThreadPriority", "Precision",
        "Port",     "TimeOut",    "TimeSet",   "TimeManualHrs", "IntBench",      "FPBench",        "MMXBench",
        "SSEBench", "3DNowBench", "MemBench",  "VisualEffects", "Logging",       "SmartMode",      "BurnInMode"};
    std::vector<std::string> saveOrder = {
        "Program Name", "Version",       "Email",          "FirstName", "LastName",      "SMTP",
        "Port",         "PriorityClass", "ThreadPriority", "Precision", "TimeManualHrs", "TimeSet",
        "TimeOut",      "IntBench",      "FPBench",        "MMXBench",  "SSEBench",      "3DNowBench",
        "MemBench",     "VisualEffects", "Logging",        "SmartMode", "BurnInMode"};
    for (const std::string& name : ModuleValueNames()) {
        loadOrder.push_back(name);
        saveOrder.push_back(name);
    }
    EXPECT_EQ(saveOrder.size(), 95u);

    WatchedStore store(dir.Path());
    ASSERT_TRUE(Distinct().SaveSettings(store, &boxes));
    EXPECT_EQ(store.written, saveOrder);

    WatchedStore reader(dir.Path());
    AppSettings loaded;
    ASSERT_TRUE(loaded.LoadSettings(reader, &boxes));
    EXPECT_EQ(reader.queried, loadOrder);
}

TEST_F(AppSettingsTest, FirstRunKeepsTheDefaultsAndTheFirstSaveCreatesTheKey)
{
    const AppSettings defaults = Defaults();
    AppSettings settings = defaults;
    RegistryStore store(dir.Path());
    // With no file there is no key, so the load fails, shows one box and logs 6048, but leaves the
    // settings as they were.
    EXPECT_FALSE(settings.LoadSettings(store, &boxes));
    EXPECT_EQ(settings, defaults);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error: Failed to open registery"});
    EXPECT_EQ(log.errors, std::vector<int>{6048});
    EXPECT_FALSE(std::filesystem::exists(dir / RegistryStore::kFileName)) << "loading writes nothing";

    EXPECT_TRUE(settings.SaveSettings(store, &boxes));
    RegistryStore reader(dir.Path());
    EXPECT_EQ(reader.ValueNames(kKey).size(), 95u);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(AppSettingsTest, AKeyWithSomeValuesKeepsTheDefaultsForTheRest)
{
    WriteStore(std::string("REGEDIT4\r\n\r\n") + kSection +
               "\"Port\"=hex:1a,00,00,00\r\n"
               "\"TimeOut\"=dword:0000001e\r\n"  // a REG_DWORD reads like a binary
               "\"SMTP\"=\"mail.example.org\"\r\n"
               "\"Logging\"=hex:00,00,00,00\r\n"
               "\"BurnInMode\"=hex:ff,ff,ff,ff\r\n"  // any nonzero number is true
               "\"MemoryMod5\"=hex:0f,00,00,00\r\n"
               "\"3DNowMod0\"=hex:01,00,00,00\r\n"
               "\"Precision\"=hex:f9,ff,ff,ff\r\n"  // out of range, taken as it is
               "\r\n");
    AppSettings settings = Defaults();
    RegistryStore store(dir.Path());
    ASSERT_TRUE(settings.LoadSettings(store, &boxes));

    AppSettings expected = Defaults();
    expected.Port = 26;
    expected.TimeOut = 30;
    expected.SMTP = "mail.example.org";
    expected.Logging = false;
    expected.BurnInMode = true;
    expected.Modules[7].Priority = 15;
    expected.Modules[11].Enabled = 1;
    // f9,ff,ff,ff with the lowest byte first is fffffff9, which is -7 as a signed number.
    expected.Precision = -7;
    EXPECT_EQ(settings, expected);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AppSettingsTest, AMalformedStoreLoadsWhatIsReadableAndLosesNothingOnSave)
{
    const char junkBytes[] = "\x00\x01\xff\xfe\"\"\"=\xc3(\r\n\x7f\x80";
    // The length is given because the first byte is zero: a constructor that looks for the
    // terminator would make an empty string. The 1 taken off is the literal's own terminator.
    const std::string junk(junkBytes, sizeof junkBytes - 1);
    // Junk stands right after the header of the settings' own key and again at the end, so reading
    // must go on past lines it cannot make out. Each damaged value must fall back to its default
    // without taking its neighbours along.
    const std::string original = "REGEDIT4\r\n\r\n" + std::string(kOtherProgram) + kSection + junk +
                                 "\r\n"
                                 "\"Port\"=hex:1a,00,\r\n"          // truncated
                                 "\"TimeOut\"=hex:07,00,00,00\r\n"  // readable
                                 "\"SMTP\"=\"no closing quote\r\n"  // truncated
                                 "\"Email\"=hex:41,00\r\n"          // not a string
                                 "\"FirstName\"=\"" +
                                 std::string(255, 'f') +
                                 "\"\r\n"  // too long
                                 "\"LastName\"=\"Readable\"\r\n"
                                 "\"Precision\"=\"twenty\"\r\n"        // a string for a number
                                 "\"Logging\"=hex:00,00,00,00,00\r\n"  // five bytes
                                 "\"SmartMode\"=dword:0000000\r\n"     // seven digits: still a number
                                 "\"QSortMod5\"=dword:zzzzzzzz\r\n" +
                                 junk;  // and no line end at the end
    WriteStore(original);

    AppSettings settings = Defaults();
    RegistryStore store(dir.Path());
    ASSERT_TRUE(settings.LoadSettings(store, &boxes));
    AppSettings expected = Defaults();
    // Three values survive. SmartMode has only seven digits, yet they read as 0 and turn the
    // default true into false; Port, cut off after two bytes, stays at 25.
    expected.TimeOut = 7;
    expected.LastName = "Readable";
    expected.SmartMode = false;
    EXPECT_EQ(settings, expected);

    ASSERT_TRUE(settings.SaveSettings(store, &boxes));
    const std::string saved = StoreText();
    EXPECT_NE(saved.find(kOtherProgram), std::string::npos) << "another program's section is intact";
    RegistryStore reader(dir.Path());
    AppSettings reloaded;
    ASSERT_TRUE(reloaded.LoadSettings(reader, &boxes));
    expected.ProgramName.clear();
    expected.VersionCode = 0;
    EXPECT_EQ(reloaded, expected);
    // The full set again: values that were damaged or absent have been written with their
    // defaults.
    EXPECT_EQ(reader.ValueNames(kKey).size(), 95u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AppSettingsTest, ATextWithALineBreakCannotForgeOtherValues)
{
    AppSettings settings = Defaults();
    // Written as it stands, this text would end its line and go on with a Port of 99 (hex 63) and
    // a header for another key. The checks want the whole text back as the first name, Port at its
    // default 25 and no such key.
    settings.FirstName = "Eve\r\n\"Port\"=hex:63,00,00,00\r\n[HKEY_CURRENT_USER\\Software\\Evil]";
    RegistryStore store(dir.Path());
    ASSERT_TRUE(settings.SaveSettings(store, &boxes));
    AppSettings loaded;
    RegistryStore reader(dir.Path());
    ASSERT_TRUE(loaded.LoadSettings(reader, &boxes));
    EXPECT_EQ(loaded.FirstName, settings.FirstName);
    EXPECT_EQ(loaded.Port, 25);
    EXPECT_FALSE(reader.OpenKey("HKEY_CURRENT_USER\\Software\\Evil", false) == RegResult::Ok);
}

TEST_F(AppSettingsTest, ATooLongTextStaysInMemoryAndTheStoreKeepsItsValue)
{
    AppSettings settings = Defaults();
    settings.SMTP = "old.example.org";
    RegistryStore first(dir.Path());
    ASSERT_TRUE(settings.SaveSettings(first, &boxes));

    // One character more than fits. The save still returns true, since a text that is too long is
    // skipped and not counted as a failure.
    settings.SMTP = std::string(255, 's');
    RegistryStore second(dir.Path());
    EXPECT_TRUE(settings.SaveSettings(second, &boxes));
    EXPECT_EQ(settings.SMTP, std::string(255, 's'));
    AppSettings loaded;
    RegistryStore reader(dir.Path());
    ASSERT_TRUE(loaded.LoadSettings(reader, &boxes));
    EXPECT_EQ(loaded.SMTP, "old.example.org");
}

TEST_F(AppSettingsTest, ASaveThatCannotCreateTheKeyWritesNothing)
{
    // A plain file stands where the store needs a folder, so nothing can be created below it.
    std::ofstream(dir / "plain-file") << "x";
    RegistryStore store(dir / "plain-file" / "config");
    EXPECT_FALSE(Defaults().SaveSettings(store, &boxes));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error: Failed to write in registery"});
    EXPECT_EQ(log.errors, std::vector<int>{120});
}

TEST_F(AppSettingsTest, ASaveWhoseFileCannotBeWrittenIsReportedAsFailed)
{
    WatchedStore store(dir.Path());
    // The values themselves are accepted and only the flush fails; a save that ignored its result
    // would return true here.
    store.failFlush = true;
    EXPECT_FALSE(Defaults().SaveSettings(store, &boxes));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error: Failed to write in registery"});
    EXPECT_EQ(log.errors, std::vector<int>{120});
}

TEST_F(AppSettingsTest, AnExceptionWhileLoadingKeepsWhatWasReadAndTheDefaultsForTheRest)
{
    RegistryStore writer(dir.Path());
    ASSERT_TRUE(Distinct().SaveSettings(writer, &boxes));

    WatchedStore store(dir.Path());
    store.throwAtQuery = 5;  // after the four strings and "PriorityClass"
    AppSettings settings = Defaults();
    // Returns false although five values have been taken over. Query 5 is ThreadPriority; it and
    // the names after it keep their defaults, and nothing read before is rolled back.
    EXPECT_FALSE(settings.LoadSettings(store, &boxes));
    AppSettings expected = Defaults();
    expected.SMTP = Distinct().SMTP;
    expected.Email = Distinct().Email;
    expected.FirstName = Distinct().FirstName;
    expected.LastName = Distinct().LastName;
    expected.PriorityClass = Distinct().PriorityClass;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Exception error: Failed to open registery"});
    EXPECT_EQ(log.errors, std::vector<int>{6048});
}

TEST_F(AppSettingsTest, AnExceptionWhileSavingKeepsWhatWasWritten)
{
    WriteStore("REGEDIT4\r\n\r\n" + std::string(kOtherProgram));
    WatchedStore store(dir.Path());
    store.throwAtWrite = 7;  // "Program Name" to "SMTP", then "Port"
    EXPECT_FALSE(Distinct().SaveSettings(store, &boxes));
    // Compared to the letter: saving has a capital in "Exception Error", loading has "Exception
    // error", and a failure without an exception has just "Error".
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Exception Error: Failed to write in registery"});
    EXPECT_EQ(log.errors, std::vector<int>{120});

    // Opened while the first store still exists, so the seven values must have reached the file by
    // the end of the failed save and not when that store is destroyed.
    RegistryStore reader(dir.Path());
    EXPECT_EQ(reader.ValueNames(kKey),
              (std::vector<std::string>{"Program Name", "Version", "Email", "FirstName", "LastName", "SMTP", "Port"}));
    EXPECT_NE(StoreText().find(kOtherProgram), std::string::npos);
}

struct PresetCase {
    int processors;
    bool mmx, sse, threeDNow;
};

TEST_F(AppSettingsTest, PresetsTickTheFirstProcessorsAndSetThePriorities)
{
    // A number that neither preset writes to a module, so a 7 found afterwards means that the
    // preset left the value alone.
    constexpr std::int32_t kUntouched = 7;
    const std::array<std::int32_t, 12> smart = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::array<std::int32_t, 12> burnIn = {0, 0, 1, 0, -1, -1, 0, 15, 15, -2, -2, -2};
    // Five processors are more than the four a module has fields for, and must tick just those
    // four.
    const PresetCase cases[] = {
        {1, true, true, true},  {2, true, false, false},  {5, false, true, true},
        {5, true, true, false}, {2, false, false, false}, {4, true, true, true},
    };
    for (const bool burn : {false, true}) {
        for (const PresetCase& c : cases) {
            const ProcessorInfo cpu = Cpu(c.processors, c.mmx, c.sse, c.threeDNow);
            AppSettings settings;
            for (ModuleSettings& module : settings.Modules)
                for (int k = 0; k < ModuleSettings::kValueCount; ++k)
                    module.Value(k) = kUntouched;
            if (burn)
                settings.ApplyBurnInPreset(cpu);
            else
                settings.ApplySmartPreset(cpu);

            AppSettings expected;
            expected.PriorityClass = 128;
            const bool supported[12] = {true, true, true, true,  true,  true,
                                        true, true, true, c.mmx, c.sse, c.threeDNow};
            for (std::size_t s = 0; s < 12; ++s) {
                ModuleSettings& module = expected.Modules[s];
                module.Enabled = supported[s] ? 1 : 0;
                // Ticks are added and none is cleared: with 2 processors fields 0 and 1 become 1,
                // while 2 and 3 keep their 7. An unsupported module gets Enabled = 0 and nothing
                // else, so its processors and priority keep their 7 too.
                for (int p = 0; p < 4; ++p)
                    module.Processors[static_cast<std::size_t>(p)] = supported[s] && p < c.processors ? 1 : kUntouched;
                module.Priority = supported[s] ? (burn ? burnIn[s] : smart[s]) : kUntouched;
            }
            EXPECT_EQ(settings, expected)
                << (burn ? "burn-in" : "smart") << " with " << c.processors << " processors, MMX " << c.mmx << ", SSE "
                << c.sse << ", 3DNow! " << c.threeDNow;
        }
    }
}

TEST_F(AppSettingsTest, AModeChosenByNameSetsItsFlagsAndAppliesItsPreset)
{
    struct Case {
        const char* name;
        bool smart;
        bool burnIn;
    };
    const Case cases[] = {{"smart", true, false}, {"burn-in", false, true}, {"custom", false, false}};
    const ProcessorInfo cpu = Cpu(2, true, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DiagnosticMode> mode = DiagnosticModeNamed(c.name);
        ASSERT_TRUE(mode);
        EXPECT_STREQ(DiagnosticModeName(*mode), c.name);
        // From the other modes' flags, and from modules of a custom choice.
        AppSettings settings;
        settings.SmartMode = !c.smart;
        settings.BurnInMode = !c.burnIn;
        // Slot 0 starts unticked, so the last check of the loop tells a preset, which ticks it,
        // from custom, which leaves it at 0.
        settings.Modules[0].Enabled = 0;
        settings.Modules[9].Priority = 5;
        settings.SelectMode(*mode, cpu);
        EXPECT_EQ(settings.SmartMode, c.smart);
        EXPECT_EQ(settings.BurnInMode, c.burnIn);
        EXPECT_EQ(settings.Mode(), *mode);
        // Starts from the result and applies the preset once more; if the two are equal, the
        // preset was already in full effect and repeating it changes nothing.
        AppSettings expected = settings;
        if (c.smart)
            expected.ApplySmartPreset(cpu);
        else if (c.burnIn)
            expected.ApplyBurnInPreset(cpu);
        EXPECT_EQ(settings, expected) << "the preset is applied once";
        EXPECT_EQ(settings.Modules[0].Enabled, c.smart || c.burnIn ? 1 : 0);
    }
    EXPECT_FALSE(DiagnosticModeNamed("Smart"));
    EXPECT_FALSE(DiagnosticModeNamed(""));
}

TEST_F(AppSettingsTest, StoredFlagsChooseSmartBeforeBurnInAndTheirPresetKeepsBoth)
{
    const ProcessorInfo cpu = Cpu(2, true, true, false);
    AppSettings settings;
    // The flags are stored as two separate values, so both can be true at once; Mode then has to
    // choose, and smart wins.
    settings.SmartMode = true;
    settings.BurnInMode = true;
    settings.ApplyModePreset(cpu);
    EXPECT_EQ(settings.Mode(), DiagnosticMode::Smart);
    EXPECT_TRUE(settings.SmartMode && settings.BurnInMode) << "a preset never changes the flags";
    AppSettings smart;
    smart.SmartMode = true;
    smart.BurnInMode = true;
    smart.ApplySmartPreset(cpu);
    EXPECT_EQ(settings, smart);

    AppSettings custom;
    // Either preset would set Enabled in slot 0 as well, so the comparison with before would
    // notice one.
    custom.Modules[3].Enabled = 1;
    const AppSettings before = custom;
    custom.ApplyModePreset(cpu);
    EXPECT_EQ(custom.Mode(), DiagnosticMode::Custom);
    EXPECT_EQ(custom, before) << "custom keeps the modules as they are";
}

TEST_F(AppSettingsTest, TestingTimeIsInDays)
{
    // Hours divided by 24: 3 gives 0.125, and 30 gives 1.25, so more than a day is not cut off.
    const std::pair<int, double> cases[] = {{3, 0.125}, {6, 0.25}, {12, 0.5}, {30, 1.25}, {0, 0.0}, {48, 2.0}};
    for (const auto& [hours, days] : cases) {
        AppSettings settings;
        settings.SetTestingTime(hours);
        EXPECT_DOUBLE_EQ(settings.TestingTime, days) << hours;
    }
}

}  // namespace
}  // namespace stovix
