#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace stovix::test {

// Sets TZ (a POSIX rule such as "UTC" or "CET-1CEST,M3.5.0,M10.5.0/3") for the life of the object,
// so local-time texts do not depend on the machine's zone; the old value, or none, comes back at
// the end.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* rule)
    {
        if (const char* zone = std::getenv("TZ"))
            m_saved = zone;
        Set(rule);
    }
    ~ScopedTimeZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Another zone within the same test.
    void Set(const char* rule)
    {
        setenv("TZ", rule, 1);
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

}  // namespace stovix::test
