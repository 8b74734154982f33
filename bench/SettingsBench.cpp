// Time of loading and saving the whole settings record (95 values) in a store under $TMPDIR.
#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "platform/RegistryStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

std::filesystem::path ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "stovix-bench-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the six X's in place, so the
    // pattern must be a writable string.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

stovix::AppSettings Filled()
{
    stovix::AppSettings settings;
    // A default-constructed processor record stands in for the detected one, so no detection runs
    // here.
    settings.ApplyDefaultSettings(stovix::ProcessorInfo{});
    settings.SMTP = "smtp.example.org";
    settings.Email = "user@example.org";
    return settings;
}

void BM_SaveSettings(benchmark::State& state)
{
    const auto folder = ScratchFolder();
    stovix::AppSettings settings = Filled();
    for (auto _ : state) {
        // Built inside the loop, so its construction and destruction are timed too; only the first
        // pass finds the folder empty.
        stovix::RegistryStore store(folder);
        benchmark::DoNotOptimize(settings.SaveSettings(store, nullptr));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state)
{
    const auto folder = ScratchFolder();
    {
        // The block destroys the writing store before the timed loop opens its own on the same
        // folder.
        stovix::RegistryStore store(folder);
        Filled().SaveSettings(store, nullptr);
    }
    for (auto _ : state) {
        // A fresh record each pass keeps values loaded earlier from carrying over.
        stovix::AppSettings settings;
        stovix::RegistryStore store(folder);
        benchmark::DoNotOptimize(settings.LoadSettings(store, nullptr));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
