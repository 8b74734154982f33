/*
 * Tests the rules for issuing a certificate: at least six hours, smart mode, and no module error
 * or fault. MayIssueCertificate gives the yes or no, WhyNoCertificate the first broken rule, and
 * CertificateRefusalText the sentence for it; the tests feed them RunState values. Elapsed times
 * are OleDateTime values, which count in days, so six hours is 0.25.
 */
#include "core/certificate/Eligibility.h"
#include "core/diagnostic/RunState.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

constexpr double kHour = 1.0 / 24.0;
constexpr double kMinute = kHour / 60.0;

TEST(EligibilityTest, ARunOfSixHoursInSmartModeWithoutErrorsMayBeCertified)
{
    struct Case {
        const char* name;
        OleDateTime elapsed;
        bool smartMode;
        bool eligible;
    };
    // Both special values hold 0.5, twelve hours, which would be long enough. Their status alone
    // has to refuse them.
    OleDateTime invalid(0.5);
    invalid.SetStatus(OleDateTime::Status::Invalid);
    OleDateTime null(0.5);
    null.SetStatus(OleDateTime::Status::Null);
    // The cases close in on the limit from both sides. Differences of two stamps can be off 0.25
    // by a rounding error and must still count as six hours. A day and a minute catches code that
    // looks at the time of day alone, which would see one minute.
    const Case cases[] = {
        {"no run", OleDateTime(), true, false},
        {"5:59", OleDateTime(5 * kHour + 59 * kMinute), true, false},
        {"5:59:59", OleDateTime(6 * kHour - kMinute / 60), true, false},
        {"6:00", OleDateTime(6 * kHour), true, true},
        {"6:00 as two stamps apart", OleDateTime(OleDateTime(2024, 3, 9, 23, 0, 0) - OleDateTime(2024, 3, 9, 17, 0, 0)),
         true, true},
        {"6:00 over midnight", OleDateTime(OleDateTime(2024, 3, 10, 2, 0, 0) - OleDateTime(2024, 3, 9, 20, 0, 0)),
         true, true},
        {"12:00", OleDateTime(12 * kHour), true, true},
        {"30:00 (a whole day counts)", OleDateTime(1.0 + 6 * kHour), true, true},
        {"a day and a minute", OleDateTime(1.0 + kMinute), true, true},
        {"6:00 without smart mode", OleDateTime(6 * kHour), false, false},
        {"30:00 without smart mode", OleDateTime(1.25), false, false},
        {"invalid elapsed", invalid, true, false},
        {"null elapsed", null, true, false},
        {"negative elapsed", OleDateTime(-0.5), true, false},
    };
    for (const Case& c : cases) {
        RunState run;
        run.Elapsed = c.elapsed;
        EXPECT_EQ(MayIssueCertificate(run, c.smartMode), c.eligible) << c.name;
    }
}

// Tries each slot with an error and with a fault. The run is long enough and in smart mode, and is
// confirmed as eligible first, so the one flag set afterwards is what turns the answer.
TEST(EligibilityTest, AnyModuleErrorOrFaultSinceStartRefusesTheCertificate)
{
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        for (const bool fault : {false, true}) {
            RunState run;
            run.Elapsed = OleDateTime(1.25);
            ASSERT_TRUE(MayIssueCertificate(run, true));
            (fault ? run.ModuleException : run.ModuleError)[static_cast<std::size_t>(slot)] = true;
            EXPECT_FALSE(MayIssueCertificate(run, true)) << "slot " << slot << (fault ? " fault" : " error");
        }
    }
}

// Several rules can be broken at once, and one reason is given: a failed module comes before
// missing smart mode, which comes before a short run. The rows with two or three broken rules fix
// this order.
TEST(EligibilityTest, TheRefusalNamesTheFirstBrokenRuleAFailedModuleFirst)
{
    struct Case {
        const char* name;
        double elapsedDays;
        bool smartMode;
        bool error;
        CertificateRefusal refusal;
        const char* text;
    };
    const Case cases[] = {
        {"eligible", 6 * kHour, true, false, CertificateRefusal::None, ""},
        {"short", 61.0 / 86400, true, false, CertificateRefusal::TooShort,
         "the run lasted 00:01:01; a certificate needs at least 6 hours"},
        {"short, not smart", 61.0 / 86400, false, false, CertificateRefusal::NotSmartMode,
         "the run was not in smart mode; a certificate needs smart mode"},
        {"long enough, error", 7 * kHour, true, true, CertificateRefusal::ModuleFailed,
         "a module reported an error since the program started; a certificate needs a run without any"},
        {"short, not smart, error", 0.0, false, true, CertificateRefusal::ModuleFailed,
         "a module reported an error since the program started; a certificate needs a run without any"},
    };
    for (const Case& c : cases) {
        RunState run;
        run.Elapsed = OleDateTime(c.elapsedDays);
        run.ModuleError[3] = c.error;
        EXPECT_EQ(WhyNoCertificate(run, c.smartMode), c.refusal) << c.name;
        EXPECT_EQ(CertificateRefusalText(WhyNoCertificate(run, c.smartMode), run), c.text) << c.name;
    }
    // Without a valid elapsed time there is no duration to print, so the text for a short run has
    // a second form.
    RunState invalid;
    invalid.Elapsed.SetStatus(OleDateTime::Status::Invalid);
    EXPECT_EQ(CertificateRefusalText(WhyNoCertificate(invalid, true), invalid),
              "no run has lasted at least 6 hours; a certificate needs one");
}

// A time 0.4 seconds short of six hours is 21599.6 and rounds to 21600; 0.6 seconds short is
// 21599.4 and gives 21599. Cutting off the fraction would lose a second in the first case.
TEST(EligibilityTest, ElapsedSecondsRoundsToTheNearestSecond)
{
    EXPECT_EQ(ElapsedSeconds(OleDateTime(6 * kHour)), 21600);
    EXPECT_EQ(ElapsedSeconds(OleDateTime(6 * kHour - 0.4 / 86400)), 21600);
    EXPECT_EQ(ElapsedSeconds(OleDateTime(6 * kHour - 0.6 / 86400)), 21599);
    EXPECT_EQ(ElapsedSeconds(OleDateTime(2.0)), 172800);
    OleDateTime invalid(1.0);
    invalid.SetStatus(OleDateTime::Status::Invalid);
    // -1 keeps an invalid time apart from a run of zero seconds.
    EXPECT_EQ(ElapsedSeconds(invalid), -1);
}

}  // namespace
}  // namespace stovix
