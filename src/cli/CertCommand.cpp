/*
 * Implements the `cert` command, whose one subcommand, `show FILE`, reads a certificate file and
 * prints its fields together with checks against the running computer and the present time. The
 * command word is checked first, then the arguments, then the file, and the computer's identity is
 * gathered only once the file has been read. The findings go into one view, from which either the
 * JSON or the text form is printed. Wrong usage leaves by a thrown UsageError, while a file that
 * cannot be used is reported and gives kExitFailed.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/FileReason.h"
#include "cli/Json.h"
#include "core/certificate/CertData.h"
#include "core/certificate/CertificateCheck.h"
#include "core/certificate/CertificateExpiry.h"
#include "core/certificate/CertificateFile.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/MachineIdentity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/cpu/SysInfo.h"
#include "core/report/CertificateRows.h"
#include "core/report/IsoTime.h"
#include "core/settings/CertificateKeySetting.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace stovix::cli {
namespace {

struct CertificateView {
    CCertData certificate;
    std::int64_t issueTime = 0;  // the whole time, not the low bits the file keeps
    bool sameMachine = false;
    bool expired = false;
    // Filled only when `expired` is true, and printed by the text form alone; the JSON carries
    // just the flag.
    std::string expiredNotice;
};

void PrintJson(const CertificateView& view)
{
    const CCertData& c = view.certificate;
    JsonWriter json;
    json.BeginObject()
        .Key("program")
        .String(c.programName)
        .Key("owner")
        .String(c.ownerName)
        .Key("certifier_name")
        .String(c.certifierName)
        .Key("certifier_email")
        .String(c.certifierEmail)
        .Key("issued_at")
        .String(c.issueDateText)
        .Key("issued_at_iso")
        .String(IsoLocalTime(view.issueTime))
        .Key("processor")
        .String(c.processorName)
        .Key("total_memory")
        .String(c.totalMemory)
        .Key("os_name")
        .String(c.operatingSystem)
        .Key("comments")
        .String(c.comments)
        .Key("issue_time")
        .Int(view.issueTime)
        .Key("same_machine")
        .Bool(view.sameMachine)
        .Key("expired")
        .Bool(view.expired)
        .EndObject();
    std::printf("%s\n", json.Text().c_str());
}

void PrintText(const CertificateView& view)
{
    // Each row pairs a caption with a pointer to a string member of the certificate, so a row
    // added to the table is printed without a change here.
    for (const CertificateRow& row : CertificateRows())
        std::printf("%-36s %s\n", row.caption, (view.certificate.*row.field).c_str());

    // The file keeps the comments with CR LF line ends.
    std::printf("Comments:\n");
    const std::string& comments = view.certificate.comments;
    std::size_t start = 0;
    // "a\r\nb" prints as two indented lines. A last line without a line end is still printed, and
    // empty comments print nothing under the heading.
    while (start < comments.size()) {
        std::size_t end = comments.find('\n', start);
        if (end == std::string::npos)
            end = comments.size();
        std::size_t stop = end;
        // Without the test against start, an empty first line would index before the beginning of
        // the string.
        if (stop > start && comments[stop - 1] == '\r')
            --stop;
        std::printf("  %s\n", comments.substr(start, stop - start).c_str());
        start = end + 1;
    }

    std::printf("\nIssued for this computer: %s\n", view.sameMachine ? "yes" : "no");
    std::printf("Older than one month:     %s\n", view.expired ? "yes" : "no");
    if (view.expired)
        std::printf("%s\n", view.expiredNotice.c_str());
}

int RunShow(const std::vector<std::string>& words)
{
    const Args args(words, {"json"}, {});
    if (args.Positional().empty())
        throw UsageError{"show needs the certificate file"};
    if (args.Positional().size() > 1)
        throw UsageError{"unexpected argument '" + args.Positional()[1] + "'"};
    const std::string& file = args.Positional().front();

    if (const std::optional<std::string> reason = UnreadableReason(file)) {
        ReportFileError("cert show", file, *reason);
        return kExitFailed;
    }
    UseCertificateKeySetting();
    CertReadResult read = ReadCertificate(file, CurrentCertificateKey());
    if (read.status != CertFileStatus::Ok) {
        ReportFileError("cert show", file,
                        read.status == CertFileStatus::Damaged
                            ? "not a Stovix certificate, or damaged; none of its data can be shown"
                            : "could not be read");
        return kExitFailed;
    }

    // The running computer as the window sees it at start-up.
    const SysInfo system;
    TheProcessorInfo().operatingSystem = system.OperatingSystem();
    TheProcessorInfo().totalMemory = system.TotalMemory();
    TakeMachineIdentity();

    // One reading of the clock serves the unwrapping, the expiry test and the notice, so they
    // cannot disagree when a second passes between them.
    const std::int64_t now = std::time(nullptr);
    CertificateView view;
    view.certificate = std::move(read.certificate);
    // The full time is rebuilt with the present time as its reference. The expiry calls below take
    // the stored value instead, not this one.
    view.issueTime = UnwrapIssueTime(view.certificate.issueTime, now);
    view.sameMachine = SameMachine(view.certificate, CurrentMachineIdentity(TheProcessorInfo()));
    view.expired = CertificateExpired(view.certificate.issueTime, now);
    if (view.expired)
        view.expiredNotice = ExpiredNoticeText(view.certificate.issueTime, now);

    if (args.Has("json"))
        PrintJson(view);
    else
        PrintText(view);
    return 0;
}

}  // namespace

int RunCert(const std::vector<std::string>& words)
{
    // Comes first because front() on an empty vector is undefined.
    if (words.empty())
        throw UsageError{"a cert command is needed: show FILE"};
    if (words.front() != "show")
        throw UsageError{"unknown cert command '" + words.front() + "' (cert commands: show)"};
    return RunShow({words.begin() + 1, words.end()});
}

}  // namespace stovix::cli
