/*
 * Converts automation dates to and from calendar parts, and does arithmetic, ordering and
 * formatting on them. Calendar work uses a day count from 1 January 1970, which kEpochDay shifts
 * to the value's own day zero. GetParts does the breakdown, GetTm repacks its result and Format
 * prints that. Sums, differences and ordering pass through ToLinear, because stored values below
 * zero do not run in time order within a day.
 */
#include "platform/OleDateTime.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

namespace stovix {
namespace {

constexpr double kHalfSecond = 1.0 / 172800.0;
constexpr std::int64_t kEpochDay = -25569;  // 30 December 1899, counted from 1 January 1970

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    year -= month <= 2;
    // Subtracting 399 makes the division round down for negative years: year -1 falls in era -1,
    // not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Counts from 1 March as day 0; 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on the era's final
    // day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool InRange(double value)
{
    // NaN fails both comparisons and so counts as out of range.
    return value >= OleDateTime::kMinDate && value <= OleDateTime::kMaxDate;
}

}  // namespace

OleDateTime::OleDateTime(double days) : m_value(days)
{
    m_status = InRange(days) ? Status::Valid : Status::Invalid;
}

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before DaysInMonth uses it as a table index. A rejected date keeps the
    // value 0.0.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = Status::Invalid;
        return;
    }
    const double date = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDay);
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // The time of day always extends away from zero: 28 December 1899, 18:00 is day -2 and time
    // 0.75, stored as -2.75.
    m_value = date >= 0 ? date + time : date - time;
}

OleDateTime OleDateTime::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return OleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

bool OleDateTime::GetParts(Parts& parts) const
{
    // SetStatus can mark any value valid, so the range is tested again before the casts below.
    if (!IsValid() || !InRange(m_value))
        return false;
    // Round to the nearest second, away from the day boundary on either side of zero.
    const double rounded = m_value + (m_value > 0.0 ? kHalfSecond : -kHalfSecond);
    // The cast truncates toward zero, which picks the right day on both sides: -1.25 belongs to
    // day -1.
    const std::int64_t days = static_cast<std::int64_t>(rounded);
    const double magnitude = std::fabs(rounded);
    // The fraction's magnitude is the time: -1.25 with its half second gives 21600.5, cut to
    // 21600, or 06:00.
    const int seconds = static_cast<int>((magnitude - std::floor(magnitude)) * 86400.0);

    const std::int64_t unixDays = days + kEpochDay;
    CivilFromDays(unixDays, parts.year, parts.month, parts.day);
    parts.hour = seconds / 3600;
    parts.minute = seconds / 60 % 60;
    parts.second = seconds % 60;
    // The second modulo keeps the result non-negative before 1970: for day -25569 the first gives
    // -1, which becomes 6, a Saturday.
    parts.dayOfWeek = static_cast<int>(((unixDays + 4) % 7 + 7) % 7);  // 1 January 1970: Thursday
    parts.dayOfYear = static_cast<int>(unixDays - DaysFromCivil(parts.year, 1, 1));
    return true;
}

bool OleDateTime::GetTm(std::tm& tm) const
{
    Parts parts;
    if (!GetParts(parts))
        return false;
    tm = std::tm{};
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    tm.tm_wday = parts.dayOfWeek;
    tm.tm_yday = parts.dayOfYear;
    tm.tm_isdst = -1;
    return true;
}

std::string OleDateTime::Format(const char* format) const
{
    std::tm tm{};
    if (!format || !GetTm(tm))
        return {};
    // strftime returns 0 both for empty output and for a buffer that is too small, so an empty
    // format would go through every size below.
    if (*format == '\0')
        return {};
    for (std::size_t size = 128; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &tm);
        if (length > 0)
            return std::string(buffer.data(), length);
    }
    return {};
}

double OleDateTime::ToLinear(double value)
{
    if (value >= 0.0)
        return value;
    // -1.25 has whole part -1 and becomes -1 + 0.25 = -0.75, a quarter day after -1.
    const double whole = std::ceil(value);
    return whole - (value - whole);
}

double OleDateTime::FromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    // Rounds down to find the day: -0.75 gives -1, then -1 - 0.25 = -1.25.
    const double whole = std::floor(linear);
    return whole + (whole - linear);
}

OleDateTime OleDateTime::operator+(double days) const
{
    OleDateTime result;
    if (!IsValid()) {
        // An Invalid or Null status carries over to the sum, with the value left at 0.0.
        result.m_status = m_status;
        return result;
    }
    return OleDateTime(FromLinear(ToLinear(m_value) + days));
}

OleDateTime OleDateTime::operator-(double days) const
{
    return *this + -days;
}

double OleDateTime::operator-(const OleDateTime& other) const
{
    return ToLinear(m_value) - ToLinear(other.m_value);
}

bool OleDateTime::operator==(const OleDateTime& other) const
{
    return m_status == other.m_status && m_value == other.m_value;
}

bool OleDateTime::operator<(const OleDateTime& other) const
{
    // Stored values would order wrongly here: -1.75 (18:00) is later than -1.25 (06:00), and their
    // linear forms -0.25 and -0.75 show it. The status is not consulted.
    return ToLinear(m_value) < ToLinear(other.m_value);
}

}  // namespace stovix
