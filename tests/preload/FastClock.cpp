// Loaded into a program under test (LD_PRELOAD) to make its wall clock run faster: time() counts
// STOVIX_TEST_CLOCK_FACTOR seconds for every real second since its first call, so a diagnostic run
// of hours ends within seconds. Only time() is replaced; the program's timers keep real time.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out) noexcept
{
    static const long factor = [] {
        const char* text = std::getenv("STOVIX_TEST_CLOCK_FACTOR");
        const long value = text ? std::strtol(text, nullptr, 10) : 1;
        return value > 0 ? value : 1;
    }();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    static const std::time_t base = now.tv_sec;
    const std::time_t fast = base + (now.tv_sec - base) * factor;
    if (out != nullptr)
        *out = fast;
    return fast;
}
