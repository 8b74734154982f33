#pragma once

#include <ctime>
#include <string>

namespace stovix {

// A date and time as an automation date: days since 30 December 1899 00:00, the time of day as
// the fraction, with a validity status. Spans are plain day fractions (a span held in an
// OleDateTime shows as a time of day on 30 December 1899). Dates before 1899 are negative with a
// positive fraction (-1.25 is 29 December 1899, 06:00), as the format has it; arithmetic goes
// through the continuous form, so adding a span is correct on both sides of zero.
class OleDateTime {
public:
    enum class Status { Valid, Invalid, Null };

    // Smallest and largest values that break down into a date (years 100 to 9999).
    static constexpr double kMinDate = -657434.0;
    static constexpr double kMaxDate = 2958465.99999999;

    OleDateTime() = default;  // valid, 0.0
    explicit OleDateTime(double days);
    // Invalid when a part is out of range (month 1..12, day within the month, 0..23, 0..59).
    OleDateTime(int year, int month, int day, int hour, int minute, int second);

    // The current local date and time, to the whole second.
    static OleDateTime Now();

    double Value() const { return m_value; }
    void SetStatus(Status status) { m_status = status; }
    bool IsValid() const { return m_status == Status::Valid; }

    struct Parts {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        int dayOfWeek = 0;  // 0 = Sunday
        int dayOfYear = 0;  // 0 = 1 January
    };
    // The value broken down, rounded to the nearest second. False when not valid.
    bool GetParts(Parts& parts) const;
    // The same as a C broken-down time, daylight saving left to the zone's rules (tm_isdst -1).
    bool GetTm(std::tm& tm) const;

    // strftime formatting of the broken-down value ("%H:%M:%S" shows the time of day only).
    // Empty when not valid.
    std::string Format(const char* format) const;

    // Spans in days. A result outside the representable range is invalid.
    OleDateTime operator+(double days) const;
    OleDateTime operator-(double days) const;
    OleDateTime& operator+=(double days) { return *this = *this + days; }
    // The span between two values, in days.
    double operator-(const OleDateTime& other) const;

    bool operator==(const OleDateTime& other) const;
    bool operator<(const OleDateTime& other) const;
    bool operator<=(const OleDateTime& other) const { return !(other < *this); }
    bool operator>(const OleDateTime& other) const { return other < *this; }
    bool operator>=(const OleDateTime& other) const { return !(*this < other); }

    // The continuous form used for arithmetic, and back.
    static double ToLinear(double value);
    static double FromLinear(double linear);

private:
    double m_value = 0.0;
    Status m_status = Status::Valid;
};

}  // namespace stovix
