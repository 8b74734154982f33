#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/settings/Version.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stovix {

struct ProcessorInfo;
class RegistryStore;
class SettingsReporter;

// The settings of one module slot; in the registry value k of slot s is named by the slot's
// settings prefix followed by the digit k.
struct ModuleSettings {
    static constexpr int kValueCount = 6;
    static constexpr int kProcessorBoxes = 4;

    std::int32_t Enabled = 0;                                // value 0
    std::array<std::int32_t, kProcessorBoxes> Processors{};  // values 1..4, processors 1..4 ticked
    std::int32_t Priority = 0;                               // value 5, the worker's thread priority

    // Value k (0..5) as numbered in the registry.
    std::int32_t& Value(int k);
    std::int32_t Value(int k) const;

    friend bool operator==(const ModuleSettings&, const ModuleSettings&) = default;
};

// The diagnostic modes of the options page and of the command line's diagnose.
enum class DiagnosticMode { Smart, BurnIn, Custom };

// "smart", "burn-in", "custom"; and the mode of such a name.
const char* DiagnosticModeName(DiagnosticMode mode);
std::optional<DiagnosticMode> DiagnosticModeNamed(std::string_view name);

// Every option of the program. One record lives for the whole process (TheAppSettings()): start-up
// applies the defaults and loads the registry over them, the option pages edit it in place, and a
// normal exit writes it back whole. Used on the user-interface thread only.
struct AppSettings {
    static constexpr const char* kSubKey = "Software\\Nordvale\\Stovix Pro Lite";
    static constexpr const char* kProgramName = version::kProgramName;
    static constexpr std::int32_t kVersionCode = -322;
    // Values a save writes: 5 strings, 8 numbers, 10 booleans and 6 for each module slot.
    static constexpr int kStoredValueCount = 5 + 8 + 10 + ModuleSettings::kValueCount * kModuleSlotCount;

    bool VisualEffects = false;
    bool Logging = false;
    std::int32_t PriorityClass = 0;   // 256 realtime, 128 high, 32 normal, 64 idle
    std::int32_t ThreadPriority = 0;  // stored and reloaded only
    std::int32_t Precision = 0;       // benchmark precision 1..3
    std::int32_t Port = 0;
    std::int32_t TimeOut = 0;  // seconds
    std::int32_t VersionCode = 0;
    std::int32_t TimeSet = 0;  // 1 = 3 hours, 2 = 6 hours, 3 = 12 hours, 4 = manual
    std::int32_t TimeManualHrs = 0;
    double TestingTime = 0.0;  // length of a run in days; not stored
    std::array<ModuleSettings, kModuleSlotCount> Modules{};
    bool IntBench = false;
    bool FPBench = false;
    bool MMXBench = false;
    bool SSEBench = false;
    bool ThreeDNowBench = false;
    bool MemBench = false;
    bool SmartMode = false;
    bool BurnInMode = false;
    std::string SMTP;
    std::string FirstName;
    std::string LastName;
    std::string Email;
    std::string ProgramName;

    // The first-run values; the MMX, SSE and 3DNow! benchmark sets follow the processor.
    void ApplyDefaultSettings(const ProcessorInfo& cpu);

    // Overlays what the user's registry key holds. When the key cannot be opened (also at the very
    // first run) or reading fails, the failure is shown and logged, the fields not read keep their
    // values, and the result is false.
    bool LoadSettings(SettingsReporter* reporter);
    bool LoadSettings(RegistryStore& store, SettingsReporter* reporter);

    // Writes the whole record to the user's registry key, creating it when missing. A failure is
    // shown and logged and gives false.
    bool SaveSettings(SettingsReporter* reporter);
    bool SaveSettings(RegistryStore& store, SettingsReporter* reporter);

    // The module selections of smart and burn-in mode, for the processor count and instruction
    // sets of `cpu`; both set PriorityClass to 128.
    void ApplySmartPreset(const ProcessorInfo& cpu);
    void ApplyBurnInPreset(const ProcessorInfo& cpu);

    // The mode SmartMode and BurnInMode choose: smart before burn-in, custom when neither is set.
    DiagnosticMode Mode() const;
    // The preset of Mode() for `cpu`; custom keeps the modules and the priority class as they are.
    void ApplyModePreset(const ProcessorInfo& cpu);
    // Chooses `mode` (SmartMode and BurnInMode) and applies its preset for `cpu`.
    void SelectMode(DiagnosticMode mode, const ProcessorInfo& cpu);

    // TestingTime from whole hours.
    void SetTestingTime(int hours);
    // The hours of a run as TimeSet and TimeManualHrs choose them; 6 before any choice was made.
    int ChosenTestingHours() const;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The testing-time choices of TimeSet: 1 = 3 hours, 2 = 6 hours, 3 = 12 hours, 4 = manual (no
// fixed hours; TimeManualHrs holds them).
inline constexpr std::int32_t kManualTimeSet = 4;
std::optional<int> HoursOfTimeSet(std::int32_t timeSet);

// String id of the benchmark-precision text ("Low", "Medium", "High"), or 0 for a precision
// without one.
int PrecisionStringId(std::int32_t precision);

// The process's record, all zero and empty until start-up fills it.
AppSettings& TheAppSettings();

}  // namespace stovix
