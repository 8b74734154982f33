#include "core/settings/AppSettings.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace stovix {
namespace {

constexpr const char* kOtherProgram = "[HKEY_CURRENT_USER\\Software\\Another Vendor\\Tool]\r\n\"Keep\"=\"me\"\r\n\r\n";

// Every stored value of generation `g` differs from the same value of every other generation.
AppSettings Generation(int g)
{
    AppSettings s;
    const std::string tag = std::to_string(g);
    s.SMTP = "smtp-" + tag;
    s.FirstName = "first-" + tag;
    s.LastName = "last-" + tag;
    s.Email = "mail-" + tag;
    std::int32_t* numbers[] = {&s.PriorityClass, &s.ThreadPriority, &s.Precision,    &s.Port,
                               &s.TimeOut,       &s.TimeSet,        &s.TimeManualHrs};
    for (int i = 0; i < 7; ++i)
        *numbers[i] = g * 10 + i;
    bool* flags[] = {&s.IntBench, &s.FPBench,       &s.MMXBench, &s.SSEBench,  &s.ThreeDNowBench,
                     &s.MemBench, &s.VisualEffects, &s.Logging,  &s.SmartMode, &s.BurnInMode};
    for (int i = 0; i < 10; ++i)
        *flags[i] = (g + i) % 2 == 1;
    for (int slot = 0; slot < kModuleSlotCount; ++slot)
        for (int k = 0; k < ModuleSettings::kValueCount; ++k)
            s.Modules[static_cast<std::size_t>(slot)].Value(k) = g * 1000 + slot * 10 + k;
    return s;
}

// A fresh folder, on a memory file system when there is one: the test is about a writer that
// dies, not about the disk, and syncing to a real disk would allow only a few saves a second.
class ScratchDir {
public:
    ScratchDir()
    {
        const std::filesystem::path base =
            access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "stovix-crash-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A writer process saves generation after generation and reports each finished save through a
// pipe; it is killed at a random moment, and the store must then hold the last reported
// generation or the one being written, whole, beside another program's values.
TEST(SettingsCrashTest, AWriterKilledAtAnyMomentLeavesAWholeStore)
{
    ScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir / RegistryStore::kFileName, std::ios::binary) << "REGEDIT4\r\n\r\n" << kOtherProgram;
    // The first saves also tell how long one takes here (sanitizers and load slow it down a lot);
    // the writer is killed within the first few saves of its life.
    const auto timing = std::chrono::steady_clock::now();
    constexpr int kTimedSaves = 3;
    for (int i = 0; i < kTimedSaves; ++i) {
        RegistryStore store(dir.Path());
        ASSERT_TRUE(Generation(0).SaveSettings(store, nullptr));
    }
    const auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timing) / kTimedSaves;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, static_cast<int>(oneSave.count()) * 10 + 2000);
    const auto start = std::chrono::steady_clock::now();
    int stored = 0;
    int saves = 0;
    int rounds = 0;
    while ((saves < 300 || rounds < 20) && std::chrono::steady_clock::now() - start < std::chrono::seconds(6)) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            const int started = -1;
            if (write(pipeFds[1], &started, sizeof started) != sizeof started)
                _exit(4);
            for (int g = stored + 1;; ++g) {
                RegistryStore store(dir.Path());
                if (!Generation(g).SaveSettings(store, nullptr))
                    _exit(3);
                if (write(pipeFds[1], &g, sizeof g) != sizeof g)
                    _exit(4);
            }
        }
        close(pipeFds[1]);
        // The clock starts when the writer runs (forking a large process can take a while).
        int started = 0;
        ASSERT_EQ(read(pipeFds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
        ASSERT_EQ(started, -1);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        int reported = stored;
        for (int g; read(pipeFds[0], &g, sizeof g) == sizeof g;) {
            ASSERT_EQ(g, reported + 1);
            reported = g;
        }
        close(pipeFds[0]);

        RegistryStore store(dir.Path());
        AppSettings loaded;
        ASSERT_TRUE(loaded.LoadSettings(store, nullptr)) << "round " << rounds;
        const int found = loaded.PriorityClass / 10;
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "round " << rounds << ": generation " << found << " after " << reported << " was reported";
        ASSERT_EQ(loaded, Generation(found)) << "round " << rounds << ": a store mixing generations";
        ASSERT_NE(test::ReadFile(store.FilePath()).find(kOtherProgram), std::string::npos);

        saves += found - stored;
        stored = found;
        ++rounds;
    }
    // A few hundred saves in a normal build; far fewer under sanitizers, but the writer must have
    // been killed often and have finished saves between the kills.
    EXPECT_GE(rounds, 10);
    EXPECT_GE(saves, 5) << "in " << rounds << " rounds";
    RecordProperty("saves", saves);
    RecordProperty("rounds", rounds);

    // The next save clears the temporaries that the killed writers left behind.
    RegistryStore store(dir.Path());
    ASSERT_TRUE(Generation(stored + 1).SaveSettings(store, nullptr));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), RegistryStore::kFileName);
}

}  // namespace
}  // namespace stovix
