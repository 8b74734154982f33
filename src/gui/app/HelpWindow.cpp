/*
 * Shows the embedded guide in a text browser that fills the window. The browser's own link
 * handling is switched off, so each click goes through OnLink(), which decides between moving
 * inside the guide and opening the link outside.
 */
#include "gui/app/HelpWindow.h"

#include "gui/app/Assets.h"
#include "gui/app/ProgramIcon.h"
#include "gui/kit/OpenLink.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace stovix {

CHelpWindow::CHelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_browser(new QTextBrowser(this))
{
    // The guide is a resource and must be registered before setSource() loads it.
    InitAssets();
    setWindowTitle(QStringLiteral("Stovix user guide"));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnLink);
    m_browser->setSource(QUrl(QString::fromLatin1(kGuide)));
    resize(640, 560);
}

void CHelpWindow::OnLink(const QUrl& url)
{
    // A relative link is resolved against the current page: "a.html" on the start page becomes
    // qrc:/stovix/guide/a.html.
    if (url.scheme() == QLatin1String("qrc") || url.isRelative())
        m_browser->setSource(m_browser->source().resolved(url));
    else
        OpenLinkOrSay(this, url.toString());
}

}  // namespace stovix
