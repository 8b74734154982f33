/*
 * Runs `cert show` on certificate files and compares the output with the data they were made from.
 * IssueHere fills a certificate from this computer and backdates it, Write stores it under a key,
 * and ExpectedJson builds the complete line the program must print. IssueHere reads the processor
 * and machine data inside the test process, while the program gathers its own, so a matching
 * verdict shows that the two agree.
 */
#include "cli/CliRun.h"
#include "core/certificate/CertData.h"
#include "core/certificate/CertificateFile.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/MachineIdentity.h"
#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/SysInfo.h"
#include "core/report/IsoTime.h"
#include "core/settings/AppSettings.h"
#include "core/strings/Utf8.h"
#include "support/TempDir.h"

#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace stovix {
namespace {

using test::RunCli;

constexpr std::int64_t kDay = 24 * 60 * 60;

// A certificate of this computer, made the way the issue dialog makes one, issued `age` seconds ago.
CCertData IssueHere(std::int64_t age)
{
    // A static's initializer runs once, at the first call, so the machine is examined once for all
    // certificates of the process. It has to come before CurrentCertSystemFacts, which is handed
    // the result of BuildProcessorInfo.
    static const bool started = [] {
        ProcessorInfoSources sources;
        sources.systemTexts = [](std::string& os, std::string& memory) {
            const SysInfo info;
            os = info.OperatingSystem();
            memory = info.TotalMemory();
        };
        BuildProcessorInfo(sources);
        TakeMachineIdentity();
        return true;
    }();
    (void)started;
    CCertData certificate;
    // The issue time is now minus `age`, so 40 * kDay gives a certificate issued forty days ago
    // and a negative age one from the future.
    certificate.FillFromSystem(
        CurrentCertSystemFacts(AppSettings::kProgramName, AppSettings::kVersionCode, TheProcessorInfo()),
        static_cast<std::time_t>(std::time(nullptr) - age));
    certificate.certifierName = "Ann \"Tester\" O'Neil";
    certificate.certifierEmail = "ann@example.org";
    certificate.comments = "Six hours in smart mode.\r\nNo errors.\\ok";
    return certificate;
}

std::filesystem::path Write(const test::TempDir& dir, const CCertData& certificate,
                            const AesKey& key = CurrentCertificateKey())
{
    const auto file = dir / "Test.SVX";
    EXPECT_EQ(WriteCertificate(file, certificate, key), CertFileStatus::Ok);
    return file;
}

// `text` as a JSON string, for the texts the tests put in a certificate.
std::string Quoted(const std::string& text)
{
    // Handles quote, backslash, CR and LF and copies the rest: .\ok becomes .\\ok. Another control
    // character, such as a tab, would need a case of its own.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// The members stand in the order of the output, since the tests compare the line as a whole. The
// two verdicts are parameters because they rest on the computer and the clock and not on the
// certificate alone.
std::string ExpectedJson(const CCertData& c, bool sameMachine, bool expired)
{
    return "{\"program\":" + Quoted(c.programName) + ",\"owner\":" + Quoted(c.ownerName) +
           ",\"certifier_name\":" + Quoted(c.certifierName) + ",\"certifier_email\":" + Quoted(c.certifierEmail) +
           ",\"issued_at\":" + Quoted(c.issueDateText) + ",\"issued_at_iso\":" + Quoted(IsoLocalTime(c.issueTime)) +
           ",\"processor\":" + Quoted(c.processorName) + ",\"total_memory\":" + Quoted(c.totalMemory) +
           ",\"os_name\":" + Quoted(c.operatingSystem) + ",\"comments\":" + Quoted(c.comments) +
           ",\"issue_time\":" + std::to_string(c.issueTime) + ",\"same_machine\":" + (sameMachine ? "true" : "false") +
           ",\"expired\":" + (expired ? "true" : "false") + "}\n";
}

// A calendar month has 28 to 31 days, so 27 days is within one at any date and 40 days is beyond;
// the days between would make the result depend on when the test runs.
TEST(CliCertShow, JsonOfACertificateOfThisComputerByItsAge)
{
    struct Case {
        std::int64_t age;
        bool expired;
    } cases[] = {{0, false}, {27 * kDay, false}, {40 * kDay, true}, {400 * kDay, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age / kDay);
        test::TempDir dir;
        const CCertData certificate = IssueHere(c.age);
        const auto result = RunCli({"cert", "show", Write(dir, certificate).string(), "--json"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, ExpectedJson(certificate, true, c.expired));
        EXPECT_EQ(result.err, "");
    }
}

// The expected line on expiry stops before the date, which changes with the day of the run.
// Comments are indented by two spaces, their CR LF becomes a plain line break, and the backslash
// is printed as it is.
TEST(CliCertShow, TextShowsTheFieldsTheCommentsAndBothVerdicts)
{
    struct Case {
        std::int64_t age;
        const char* verdicts;
    } cases[] = {
        {kDay, "Issued for this computer: yes\nOlder than one month:     no\n"},
        {60 * kDay,
         "Issued for this computer: yes\nOlder than one month:     yes\n"
         "This certificate has expired: a certificate is valid for one month only, and this one was valid until "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age / kDay);
        test::TempDir dir;
        const CCertData certificate = IssueHere(c.age);
        const auto result = RunCli({"cert", "show", Write(dir, certificate).string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string expected[] = {
            "Certified with ..................    " + certificate.programName + "\n",
            "Certified by.....................    Ann \"Tester\" O'Neil\n",
            "Certifiers's e-mail ............     ann@example.org\n",
            "Certified at......................   " + certificate.issueDateText + "\n",
            "Opersating system..........          " + certificate.operatingSystem + "\n",
            "Comments:\n  Six hours in smart mode.\n  No errors.\\ok\n\n",
            c.verdicts,
        };
        for (const std::string& part : expected)
            EXPECT_NE(result.out.find(part), std::string::npos) << part << "\nin\n" << result.out;
    }
}

TEST(CliCertShow, ACertificateOfAnotherComputerIsShownAsSuch)
{
    test::TempDir dir;
    CCertData certificate = IssueHere(0);
    // One differing field is enough for another computer. The choice between 1 and 2 makes sure
    // the value changes even if this computer's own serial is 1.
    certificate.volumeSerial = certificate.volumeSerial == "1" ? "2" : "1";
    const auto file = Write(dir, certificate);

    const auto json = RunCli({"cert", "show", file.string(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, ExpectedJson(certificate, false, false));

    const auto text = RunCli({"cert", "show", file.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Issued for this computer: no\n"), std::string::npos) << text.out;
}

TEST(CliCertShow, TheKeyComesFromTheSettings)
{
    const std::string keyText = "0123456789abcdefghijklmnopqrstu";
    test::TempDir dir;
    test::TempDir config;
    std::ofstream(config / "registry.reg")
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
        << "\"CertificateKey\"=\"" << keyText << "\"\r\n";
    // The file is written with the key the settings hold; the second run, without those settings,
    // must fail on the same file, which shows that the key in them was used.
    const auto file = Write(dir, IssueHere(0), CertificateKey(keyText));

    const auto withKey = RunCli({"cert", "show", file.string(), "--json"}, test::SettingsIn(config.Path()));
    EXPECT_EQ(withKey.status, 0) << withKey.err;
    EXPECT_NE(withKey.out.find("\"same_machine\":true"), std::string::npos) << withKey.out;

    const auto builtIn = RunCli({"cert", "show", file.string(), "--json"});
    EXPECT_EQ(builtIn.status, 1) << builtIn.out;
    EXPECT_EQ(builtIn.out, "");
}

TEST(CliCertShow, AFileThatIsNotAWholeCertificateIsRefused)
{
    test::TempDir dir;
    const auto good = Write(dir, IssueHere(0));
    const std::string bytes = test::ReadFile(good);
    // The file is whole 16-byte blocks, which the cut lengths rely on: one byte less is no whole
    // number of blocks, and neither is half plus one (160 bytes give 81). The first block alone is
    // a whole block and must be refused all the same.
    ASSERT_EQ(bytes.size() % 16, 0u);

    constexpr const char* kDamaged = "not a Stovix certificate, or damaged; none of its data can be shown";
    struct Case {
        const char* name;
        std::optional<std::string> contents;  // none: no such file
        const char* reason;
    } cases[] = {
        {"missing", std::nullopt, "No such file or directory"},
        {"empty", "", kDamaged},
        {"short by a byte", bytes.substr(0, bytes.size() - 1), kDamaged},
        {"first half", bytes.substr(0, bytes.size() / 2 + 1), kDamaged},
        {"first block", bytes.substr(0, 16), kDamaged},
        {"plain text", "This is a note, not a certificate.\n", kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / (std::string(c.name) + ".SVX");
        // No contents means no file, which is told apart from an empty file: the first gives the
        // system's message, the second the one for damage.
        if (c.contents)
            std::ofstream(file, std::ios::binary) << *c.contents;
        const auto result = RunCli({"cert", "show", file.string(), "--json"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "stovix-cli cert show: " + file.string() + ": " + c.reason + "\n");
    }
}

// A certificate from a Windows writer keeps its narrow texts in Windows-1252; we print UTF-8, and
// JSON never carries bytes that are not UTF-8.
TEST(CliCertShow, TextsOfAWindowsWriterAreReadAsWindows1252)
{
    test::TempDir dir;
    CCertData certificate = IssueHere(0);
    // FC is ü in Windows-1252 and becomes C3 BC in UTF-8. 93, 94 and 80 are curly quotes and the
    // euro sign there but control codes in Latin-1, so these texts tell the two encodings apart.
    certificate.ownerName = "J\xFCrgen M\xFCller";
    certificate.certifierName = "Fran\xE7oise \x93QA\x94";
    certificate.comments = "Cost: 5 \x80\r\nOK";
    const auto file = Write(dir, certificate);

    const auto json = RunCli({"cert", "show", file.string(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(IsValidUtf8(json.out)) << json.out;
    for (const char* part : {"\"owner\":\"J\xC3\xBCrgen M\xC3\xBCller\"",
                             "\"certifier_name\":\"Fran\xC3\xA7oise \xE2\x80\x9CQA\xE2\x80\x9D\"",
                             "\"comments\":\"Cost: 5 \xE2\x82\xAC\\r\\nOK\""})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;

    const auto text = RunCli({"cert", "show", file.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(" J\xC3\xBCrgen M\xC3\xBCller\n"), std::string::npos) << text.out;
}

// Bad usage ends with status 2 and a file that cannot be shown with 1. The files named here need
// not exist, as the arguments are refused first.
TEST(CliCertShow, BadUsageIsRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"cert"}, "a cert command is needed"},
        {{"cert", "issue", "x.SVX"}, "unknown cert command 'issue'"},
        {{"cert", "show"}, "show needs the certificate file"},
        {{"cert", "show", "a.SVX", "b.SVX"}, "unexpected argument 'b.SVX'"},
        {{"cert", "show", "a.SVX", "--text"}, "unknown option --text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const auto result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string("stovix-cli cert: ") + c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace stovix
