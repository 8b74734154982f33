#include "core/report/IsoTime.h"

#include <ctime>
#include <string_view>

namespace stovix {
namespace {

std::string Format(const std::tm& local)
{
    char time[32];
    char offset[16];
    if (std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &local) == 0 ||
        std::strftime(offset, sizeof offset, "%z", &local) != 5)
        return {};
    // strftime gives "+0100"; ISO 8601 in its extended form wants "+01:00".
    const std::string_view zone(offset, 5);
    return std::string(time) + std::string(zone.substr(0, 3)) + ":" + std::string(zone.substr(3));
}

}  // namespace

std::string IsoLocalTime(std::int64_t secondsSince1970)
{
    const auto t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return {};
    return Format(local);
}

std::string IsoLocalTime(const OleDateTime& local)
{
    const std::optional<std::int64_t> seconds = SecondsSince1970(local);
    return seconds ? IsoLocalTime(*seconds) : std::string();
}

std::optional<std::int64_t> SecondsSince1970(const OleDateTime& local)
{
    // The zone's rules decide daylight saving, as for the wall clock the value was read from.
    std::tm tm{};
    if (!local.GetTm(tm))
        return std::nullopt;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

}  // namespace stovix
