/*
 * Keeps the program's options in one record and moves them between memory and the registry. Tables
 * pair each value name with a member pointer, so loading and saving are loops over them; module
 * values get names composed from slot and index. A load passes each field's present value as the
 * fallback, which is why defaults have to be applied before it. Presets then overwrite the module
 * selections according to the mode flags and the processor.
 */
#include "core/settings/AppSettings.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingsReporter.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"
#include "platform/RegistryStore.h"

#include <algorithm>

namespace stovix {
namespace {

// Shown when reading the key throws; it has no number of its own and is logged as 6048.
constexpr const char* kLoadExceptionText = "Exception error: Failed to open registery";

// Pairs a registry value name with the field it fills; the member pointer is applied to the record
// at hand with this->*field.
struct StringField {
    const char* name;
    std::string AppSettings::*field;
};
struct NumberField {
    const char* name;
    std::int32_t AppSettings::*field;
};
struct BoolField {
    const char* name;
    bool AppSettings::*field;
};

// ProgramName is saved but has no entry here, so a load leaves it as ApplyDefaultSettings set it.
constexpr StringField kLoadedStrings[] = {
    {"SMTP", &AppSettings::SMTP},
    {"Email", &AppSettings::Email},
    {"FirstName", &AppSettings::FirstName},
    {"LastName", &AppSettings::LastName},
};
constexpr StringField kSavedStrings[] = {
    {"Email", &AppSettings::Email},
    {"FirstName", &AppSettings::FirstName},
    {"LastName", &AppSettings::LastName},
    {"SMTP", &AppSettings::SMTP},
};
constexpr NumberField kLoadedNumbers[] = {
    {"PriorityClass", &AppSettings::PriorityClass},
    {"ThreadPriority", &AppSettings::ThreadPriority},
    {"Precision", &AppSettings::Precision},
    {"Port", &AppSettings::Port},
    {"TimeOut", &AppSettings::TimeOut},
    {"TimeSet", &AppSettings::TimeSet},
    {"TimeManualHrs", &AppSettings::TimeManualHrs},
};
constexpr NumberField kSavedNumbers[] = {
    {"Port", &AppSettings::Port},
    {"PriorityClass", &AppSettings::PriorityClass},
    {"ThreadPriority", &AppSettings::ThreadPriority},
    {"Precision", &AppSettings::Precision},
    {"TimeManualHrs", &AppSettings::TimeManualHrs},
    {"TimeSet", &AppSettings::TimeSet},
    {"TimeOut", &AppSettings::TimeOut},
};
// Loaded and saved in the same order.
constexpr BoolField kBooleans[] = {
    {"IntBench", &AppSettings::IntBench},           {"FPBench", &AppSettings::FPBench},
    {"MMXBench", &AppSettings::MMXBench},           {"SSEBench", &AppSettings::SSEBench},
    {"3DNowBench", &AppSettings::ThreeDNowBench},   {"MemBench", &AppSettings::MemBench},
    {"VisualEffects", &AppSettings::VisualEffects}, {"Logging", &AppSettings::Logging},
    {"SmartMode", &AppSettings::SmartMode},         {"BurnInMode", &AppSettings::BurnInMode},
};

constexpr std::int32_t kPresetPriorityClass = 128;  // high

// Which thread priority a preset gives a slot.
enum class Preset { Smart, BurnIn };

// The index becomes a single character, which works for 0 to 9 only; kValueCount keeps it at 0 to
// 5. For k = 3 the name ends in "3" and stands for Processors[2].
std::string ModuleValueName(int slot, int k)
{
    return std::string(kModuleSlots[static_cast<std::size_t>(slot)].settingsPrefix) + static_cast<char>('0' + k);
}

// Outer loop over the value index, inner loop over the slots.
template <typename Visit>
void ForEachModuleValue(Visit visit)
{
    for (int k = 0; k < ModuleSettings::kValueCount; ++k)
        for (int s = 0; s < kModuleSlotCount; ++s)
            visit(s, k, ModuleValueName(s, k));
}

// The failure is logged even when there is no reporter to show it.
void Report(SettingsReporter* reporter, const std::string& text, int logId)
{
    if (reporter)
        reporter->ShowError(text);
    LogError(logId);
}

// The return after the switch serves a value outside the enumerators, which counts as having no
// needs.
bool Supports(const ProcessorInfo& cpu, ModuleNeeds needs)
{
    switch (needs) {
    case ModuleNeeds::Nothing: return true;
    case ModuleNeeds::Mmx: return cpu.hasMMX;
    case ModuleNeeds::Sse: return cpu.sseUsable;
    case ModuleNeeds::ThreeDNow: return cpu.has3DNow;
    }
    return true;
}

// Works on the record in place and leaves the mode flags alone, so the caller has to set them.
void ApplyPreset(AppSettings& settings, const ProcessorInfo& cpu, Preset preset)
{
    // Keeps the loop below inside the Processors array: 12 processors give 4 boxes, 2 give 2, and
    // zero or a negative count gives none.
    const int boxes = std::clamp(cpu.availableProcessors, 0, ModuleSettings::kProcessorBoxes);
    for (const ModuleSlot& row : kModuleSlots) {
        ModuleSettings& module = settings.Modules[static_cast<std::size_t>(row.slot)];
        // A slot the processor cannot run is only switched off; its processor ticks and priority
        // stay as they were.
        if (!Supports(cpu, row.needs)) {
            module.Enabled = 0;
            continue;
        }
        module.Enabled = 1;
        for (int p = 0; p < boxes; ++p)
            module.Processors[static_cast<std::size_t>(p)] = 1;
        // Smart mode gives every supported slot priority 0; burn-in takes the priority from the
        // slot's own row.
        module.Priority = preset == Preset::BurnIn ? row.burnInPriority : 0;
    }
    settings.PriorityClass = kPresetPriorityClass;
}

}  // namespace

// Maps the flat registry index to the fields: 0 is Enabled, 5 is Priority, and 1 to 4 become array
// indexes 0 to 3. There is no range check, so k must lie in 0 to 5.
std::int32_t& ModuleSettings::Value(int k)
{
    if (k == 0)
        return Enabled;
    if (k == kValueCount - 1)
        return Priority;
    return Processors[static_cast<std::size_t>(k - 1)];
}

// Shares the mapping with the other overload. The cast is harmless because that overload only
// picks a field and the result is copied out.
std::int32_t ModuleSettings::Value(int k) const
{
    return const_cast<ModuleSettings&>(*this).Value(k);
}

// Sets only the fields listed here. Modules stay untouched although SmartMode is switched on; they
// are filled when ApplyModePreset or SelectMode runs.
void AppSettings::ApplyDefaultSettings(const ProcessorInfo& cpu)
{
    MMXBench = cpu.hasMMX;
    SSEBench = cpu.sseUsable;
    ThreeDNowBench = cpu.has3DNow;
    IntBench = true;
    FPBench = true;
    MemBench = true;
    Precision = 1;
    Port = 25;
    TimeOut = 5;
    ProgramName = kProgramName;
    VersionCode = kVersionCode;
    VisualEffects = true;
    Logging = true;
    SmartMode = true;
}

bool AppSettings::LoadSettings(SettingsReporter* reporter)
{
    RegistryStore store(RegistryStore::UserFolder());
    return LoadSettings(store, reporter);
}

bool AppSettings::LoadSettings(RegistryStore& store, SettingsReporter* reporter)
{
    // Declared outside the try block because a key that does not open is reported after it, with a
    // different text from that of an exception.
    bool opened = false;
    try {
        CRegistry registry(store);
        registry.RootKey = std::string(kHkeyCurrentUser);
        opened = registry.Open(kSubKey, false);
        if (opened) {
            // The field's current value is the fallback, so a missing or unusable value changes
            // nothing.
            for (const auto& [name, field] : kLoadedStrings)
                this->*field = registry.ReadString(name, this->*field);
            for (const auto& [name, field] : kLoadedNumbers)
                this->*field = registry.ReadNumber(name, this->*field);
            // Booleans are stored as numbers: the current one goes in as 1 or 0, and any nonzero
            // result reads as true.
            for (const auto& [name, field] : kBooleans)
                this->*field = registry.ReadNumber(name, this->*field ? 1 : 0) != 0;
            // Value(k) returns a reference to the field itself, so it serves as both fallback and
            // target.
            ForEachModuleValue([&](int s, int k, const std::string& name) {
                std::int32_t& value = Modules[static_cast<std::size_t>(s)].Value(k);
                value = registry.ReadNumber(name, value);
            });
            registry.Close();
        }
    } catch (...) {
        // Fields assigned before the exception keep what was read, so the record may be a mix of
        // stored and earlier values.
        Report(reporter, kLoadExceptionText, ids::kRegistryOpenFailed);
        return false;
    }
    if (!opened) {
        Report(reporter, LoadString(ids::kRegistryOpenFailed), ids::kRegistryOpenFailed);
        return false;
    }
    return true;
}

bool AppSettings::SaveSettings(SettingsReporter* reporter)
{
    RegistryStore store(RegistryStore::UserFolder());
    return SaveSettings(store, reporter);
}

// ProgramName is written from the record, so ApplyDefaultSettings must have run first or an empty
// name is stored.
bool AppSettings::SaveSettings(RegistryStore& store, SettingsReporter* reporter)
{
    bool saved = false;
    try {
        CRegistry registry(store);
        registry.RootKey = std::string(kHkeyCurrentUser);
        if (registry.Open(kSubKey, true)) {
            // The result of each single write does not matter; the whole is judged when the key
            // is closed and the store's file written.
            registry.WriteString("Program Name", ProgramName);
            // Takes the constant rather than the VersionCode field, so the number does not depend
            // on the record.
            registry.WriteNumber("Version", kVersionCode);
            for (const auto& [name, field] : kSavedStrings)
                registry.WriteString(name, this->*field);
            for (const auto& [name, field] : kSavedNumbers)
                registry.WriteNumber(name, this->*field);
            for (const auto& [name, field] : kBooleans)
                registry.WriteNumber(name, this->*field ? 1 : 0);
            ForEachModuleValue([&](int s, int k, const std::string& name) {
                registry.WriteNumber(name, Modules[static_cast<std::size_t>(s)].Value(k));
            });
            // Writes are held back until Close flushes the store, so its result decides whether
            // the save succeeded.
            saved = registry.Close();
        }
    } catch (...) {
        // What was written before stays: closing the key on the way out writes it.
        Report(reporter, LoadString(ids::kRegistryWriteException), ids::kRegistryWriteFailed);
        return false;
    }
    // Reached with false both when the key could not be opened or created and when the flush
    // failed.
    if (!saved) {
        Report(reporter, LoadString(ids::kRegistryWriteFailed), ids::kRegistryWriteFailed);
        return false;
    }
    return true;
}

void AppSettings::ApplySmartPreset(const ProcessorInfo& cpu)
{
    ApplyPreset(*this, cpu, Preset::Smart);
}

void AppSettings::ApplyBurnInPreset(const ProcessorInfo& cpu)
{
    ApplyPreset(*this, cpu, Preset::BurnIn);
}

// The two flags are loaded independently and may both be set; testing SmartMode first settles that
// case.
DiagnosticMode AppSettings::Mode() const
{
    if (SmartMode)
        return DiagnosticMode::Smart;
    return BurnInMode ? DiagnosticMode::BurnIn : DiagnosticMode::Custom;
}

void AppSettings::ApplyModePreset(const ProcessorInfo& cpu)
{
    switch (Mode()) {
    case DiagnosticMode::Smart: ApplySmartPreset(cpu); break;
    case DiagnosticMode::BurnIn: ApplyBurnInPreset(cpu); break;
    case DiagnosticMode::Custom: break;
    }
}

// Both flags are assigned so that none survives from the earlier mode, and this comes before
// ApplyModePreset, which reads them through Mode().
void AppSettings::SelectMode(DiagnosticMode mode, const ProcessorInfo& cpu)
{
    SmartMode = mode == DiagnosticMode::Smart;
    BurnInMode = mode == DiagnosticMode::BurnIn;
    ApplyModePreset(cpu);
}

const char* DiagnosticModeName(DiagnosticMode mode)
{
    switch (mode) {
    case DiagnosticMode::Smart: return "smart";
    case DiagnosticMode::BurnIn: return "burn-in";
    case DiagnosticMode::Custom: return "custom";
    }
    return "custom";
}

// Compares with the names DiagnosticModeName gives, exactly and with case: "burn-in" is found,
// "Burn-In" is not. A new mode has to be added to this list as well as to that switch.
std::optional<DiagnosticMode> DiagnosticModeNamed(std::string_view name)
{
    for (const DiagnosticMode mode : {DiagnosticMode::Smart, DiagnosticMode::BurnIn, DiagnosticMode::Custom})
        if (name == DiagnosticModeName(mode))
            return mode;
    return std::nullopt;
}

void AppSettings::SetTestingTime(int hours)
{
    // Dividing by 24.0 keeps the fraction of a day: 6 hours become 0.25.
    TestingTime = static_cast<double>(hours) / 24.0;
}

int AppSettings::ChosenTestingHours() const
{
    // Manual hours are returned as stored. Otherwise choice 3 gives 12, and a number without fixed
    // hours, such as 0 or 7, falls back to 6.
    if (TimeSet == kManualTimeSet)
        return TimeManualHrs;
    return HoursOfTimeSet(TimeSet).value_or(6);  // 0 at the first start: the window picks 6 hours
}

// Manual (4) has no fixed hours and yields nothing, as unknown numbers do, so callers test for it
// beforehand.
std::optional<int> HoursOfTimeSet(std::int32_t timeSet)
{
    switch (timeSet) {
    case 1: return 3;
    case 2: return 6;
    case 3: return 12;
    default: return std::nullopt;
    }
}

int PrecisionStringId(std::int32_t precision)
{
    switch (precision) {
    case 1: return ids::kPrecisionLow;
    case 2: return ids::kPrecisionMedium;
    case 3: return ids::kPrecisionHigh;
    default: return 0;
    }
}

// The record is created at the first call, so it is ready even for code that runs during static
// initialization.
AppSettings& TheAppSettings()
{
    static AppSettings settings;
    return settings;
}

}  // namespace stovix
