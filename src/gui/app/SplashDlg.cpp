#include "gui/app/SplashDlg.h"

#include "gui/app/Assets.h"
#include "gui/kit/DialogUnits.h"

#include <QLabel>
#include <QPainter>

namespace stovix {

CSplashDlg::CSplashDlg(QWidget* parent)
    : CTransientDlg(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_version(new QLabel(this))
{
    InitAssets();
    m_picture.load(QStringLiteral(":/stovix/splash.png"));

    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(400, 135));

    SetControlId(m_version, 1231);
    units.Place(m_version, 7, 122, 332, 8);
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    // Transparent: the picture shows through around the letters.
    m_version->setAutoFillBackground(false);
    m_version->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 214, 226));
    m_version->setPalette(palette);
    m_version->setText(QStringLiteral("Stovix Pro 3.3 (Lite Edition)"));
}

void CSplashDlg::Start()
{
    CenterOnScreen();
    show();
    raise();
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

}  // namespace stovix
