#pragma once

#include <QDialog>

class QTextBrowser;
class QUrl;

namespace stovix {

// The user guide, which is built into the program (and installed beside it as HTML): a window of
// its own that stays open beside the main window. Links inside the guide move within it; links
// elsewhere open with the desktop's handler.
class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    // Where the guide lives inside the program.
    static constexpr const char* kGuide = "qrc:/stovix/guide/index.html";

    explicit CHelpWindow(QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }

private:
    void OnLink(const QUrl& url);

    QTextBrowser* m_browser;
};

}  // namespace stovix
