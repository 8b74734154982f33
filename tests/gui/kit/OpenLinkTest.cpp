#include "gui/kit/ButtonST.h"
#include "gui/kit/MessageBox.h"
#include "gui/kit/OpenLink.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

namespace fs = std::filesystem;

// Links open through xdg-open, looked for along PATH: each case puts a PATH of its own.
class OpenLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        SetMessageBoxHandler({});
    }

    // A folder holding only an xdg-open that leaves a mark and ends with `status`.
    void FakeOpener(int status)
    {
        const fs::path opener = dir / "xdg-open";
        // PATH holds nothing else, so the script names every path in full and uses built-ins only.
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << (dir / "opened").string() << "'\nexit " << status
                              << "\n";
        fs::permissions(opener, fs::perms::owner_all);
        setenv("PATH", dir.Path().c_str(), 1);
    }

    // Handles events until the opener has left its mark, then until the box came up (when one is
    // expected) or for a moment more (when none is).
    void WaitForTheOpener(bool boxExpected)
    {
        QElapsedTimer timer;
        timer.start();
        while (!fs::exists(dir / "opened") && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 until = timer.elapsed() + (boxExpected ? 30000 : 300);
        while ((!boxExpected || boxes.empty()) && timer.elapsed() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    test::TempDir dir;
    std::string savedPath;
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(OpenLinkTest, AHandlerThatCannotOpenTheLinkIsReportedInABox)
{
    const QString url = QStringLiteral("https://www.nordvale.invalid/");
    FakeOpener(3);  // xdg-open's status when no program is set up for the link
    OpenLinkOrSay(nullptr, url);
    WaitForTheOpener(true);
    ASSERT_TRUE(fs::exists(dir / "opened"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LinkNotOpenedText(url, 3));
    EXPECT_TRUE(boxes[0].text.contains(url));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

TEST_F(OpenLinkTest, ALinkThatOpensShowsNoBox)
{
    FakeOpener(0);
    OpenLinkOrSay(nullptr, QStringLiteral("mailto:support@nordvale.invalid"));
    WaitForTheOpener(false);
    std::string opened;
    std::getline(std::ifstream(dir / "opened"), opened);
    EXPECT_EQ(opened, "mailto:support@nordvale.invalid");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpenLinkTest, WithoutAnyHandlerALinkButtonSaysSoInWords)
{
    setenv("PATH", dir.Path().c_str(), 1);  // an empty folder: no xdg-open
    CButtonST button(QStringLiteral("www.nordvale.invalid"));
    button.SetURL(QStringLiteral("https://www.nordvale.invalid/"));
    button.show();
    button.click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Could not open \"https://www.nordvale.invalid/\": xdg-open, which opens links with the desktop's "
              "programs, is not installed on this computer. Open the link by hand.");
    EXPECT_EQ(boxes[0].parent, &button);
    // Any other failure is said by its name, not by its number.
    const std::string denied = NoLinkHandlerText(QStringLiteral("x"), EACCES).toStdString();
    EXPECT_NE(denied.find("could not be started (Permission denied)"), std::string::npos) << denied;
    EXPECT_EQ(denied.find("Error:"), std::string::npos) << denied;
}

}  // namespace
}  // namespace stovix
