/*
 * Gives a dialog three things: controls that follow its edges, a maximised state of its own that
 * fills a chosen rectangle, and a placement kept in a profile. Each resize recomputes the anchored
 * controls from offsets recorded by AddAnchor. Maximize and Restore switch m_zoomed and remember
 * the normal rectangle, while a maximise from the window system is turned into that same switch.
 * Placements are stored in screen pixels and converted to Qt's logical coordinates on loading,
 * then fitted onto a screen.
 */
#include "gui/kit/ResizableDialog.h"

#include "platform/Profile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>

namespace stovix {
namespace {

int Scaled(int value, qreal scale)
{
    return static_cast<int>(std::lround(value * scale));
}

// The screen whose area, in screen pixels, holds `pixels`' centre; the primary one otherwise.
QScreen* ScreenOfPixels(const QRect& pixels)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        // The corner stays as Qt gives it and only the size is scaled, matching ToScreenPixels: a
        // 1920x1080 screen at x = 1920 with ratio 2 covers 3840x2160 pixels from x = 1920.
        const QRect area(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
        if (area.contains(pixels.center()))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

}  // namespace

CResizableDialog::CResizableDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

CResizableDialog::~CResizableDialog()
{
    // Saving is tied to EnableSaveRestore having been called, whether or not a placement was found
    // then.
    if (m_saveRestore)
        SavePlacement();
}

// The current size becomes the smallest one allowed, so the dialog must have its designed size
// when this is called.
void CResizableDialog::StartResizing()
{
    m_minSize = size();
    setMinimumSize(m_minSize);
    setSizeGripEnabled(true);
}

// Anchors are percentages of the dialog's size, rounded towards zero: (100, 50) in 401x301 is the
// point (401, 150).
QPoint CResizableDialog::PointOf(Anchor anchor, QSize size)
{
    return {size.width() * anchor.x / 100, size.height() * anchor.y / 100};
}

// Records the distance of two corners from their anchor points, so control and dialog must both
// have their designed geometry by now. In a dialog 400 wide, a right edge at 390 anchored at 100 %
// gets the offset -10; at width 500 ArrangeLayout puts it at 490. The added (1, 1) is there
// because QRect's bottomRight is the last pixel inside, not the edge after it.
void CResizableDialog::AddAnchor(QWidget* control, Anchor topLeft, Anchor bottomRight)
{
    const QRect rect = control->geometry();
    const QSize client = size();
    m_anchors.push_back({control, topLeft, bottomRight, rect.topLeft() - PointOf(topLeft, client),
                         rect.bottomRight() + QPoint(1, 1) - PointOf(bottomRight, client)});
}

void CResizableDialog::SetMaxTrackSize(QSize size)
{
    setMaximumSize(size);
}

void CResizableDialog::SetMaximizedRect(QRect rect)
{
    m_maximizedRect = rect;
}

void CResizableDialog::ArrangeLayout()
{
    // Works from the recorded offsets, not from the controls' present places, so rounding does not
    // add up over many resizes.
    const QSize client = size();
    for (const Anchored& anchored : m_anchors) {
        if (!anchored.control)
            continue;
        const QPoint topLeft = PointOf(anchored.topLeft, client) + anchored.topLeftOffset;
        const QPoint bottomRight = PointOf(anchored.bottomRight, client) + anchored.bottomRightOffset;
        anchored.control->setGeometry(QRect(topLeft, bottomRight - QPoint(1, 1)));
    }
}

void CResizableDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeLayout();
}

void CResizableDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The window system maximises to the whole screen; this dialog maximises to its own
    // rectangle instead. The window system's state settles after this event, so act later.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) &&
        m_maximizedRect.isValid())
        QMetaObject::invokeMethod(this, &CResizableDialog::OnWindowSystemMaximize, Qt::QueuedConnection);
}

void CResizableDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window maximised before it was shown was fitted without its frame: fit it again.
    if (m_zoomed)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Restore may have run between the show and this queued call.
                if (m_zoomed)
                    SetFrameRect(m_maximizedRect);
            },
            Qt::QueuedConnection);
}

void CResizableDialog::OnWindowSystemMaximize()
{
    // The state may have changed again since this call was queued.
    if (!(windowState() & Qt::WindowMaximized))
        return;
    // This causes another state change event, but without the maximised flag, so changeEvent does
    // not queue a second call.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // The window system sees a normal window, so its maximise command toggles between the two.
    if (m_zoomed)
        Restore();
    else
        Maximize();
}

void CResizableDialog::SetFrameRect(const QRect& frame)
{
    // Before the window is shown the frame is not known and counts as none.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // The margins are the frame's thickness on each side. With a title bar of 30 and no other
    // border, a frame of 800x600 at (0, 0) leaves a client area of 800x570 at (0, 30).
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    setGeometry(frame.marginsRemoved(margins));
}

void CResizableDialog::Maximize()
{
    if (!m_maximizedRect.isValid())
        return;
    // A repeated call must not overwrite the normal rectangle with the maximised one.
    if (!m_zoomed)
        m_normalRect = geometry();
    m_zoomed = true;
    // The strip may be lower than the smallest normal size.
    setMinimumSize(0, 0);
    SetFrameRect(m_maximizedRect);
}

void CResizableDialog::Restore()
{
    if (!m_zoomed)
        return;
    m_zoomed = false;
    // Maximize lifted the minimum, so it is put back before the normal geometry is set.
    setMinimumSize(m_minSize);
    setGeometry(m_normalRect);
}

QRect CResizableDialog::NormalRect() const
{
    if (m_zoomed)
        return m_normalRect;
    return (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ? normalGeometry() : geometry();
}

// Scales distances from `origin`, the screen's corner, which itself stays put. With scale 1.5 and
// origin (1920, 0), a 200x100 rectangle at (2020, 100) becomes 300x150 at (2070, 150).
QRect CResizableDialog::ToScreenPixels(const QRect& logical, qreal scale, QPoint origin)
{
    return {origin.x() + Scaled(logical.left() - origin.x(), scale),
            origin.y() + Scaled(logical.top() - origin.y(), scale), Scaled(logical.width(), scale),
            Scaled(logical.height(), scale)};
}

QRect CResizableDialog::FromScreenPixels(const QRect& pixels, qreal scale, QPoint origin)
{
    // Moves the corner to zero, scales by the inverse and moves back: 2070 becomes 150, then 100,
    // then 2020. At scales of 1 and above, this recovers the logical numbers that ToScreenPixels
    // rounded.
    return ToScreenPixels(pixels.translated(-origin), 1.0 / scale, {}).translated(origin);
}

QRect CResizableDialog::OntoScreen(const QRect& client, const QRect& available, int titleHeight)
{
    // Leaves room for the title bar above the client area, but gives up at most half the height,
    // so a low screen still has an area left.
    const QRect area = available.adjusted(0, std::min(titleHeight, available.height() / 2), 0, 0);
    QRect rect = client;
    // The size is cut first because std::clamp needs its lower bound not to exceed the upper. On a
    // 1920x1080 area with a title of 30, a 400x300 window at (1800, 0) ends at (1520, 30).
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

WindowPlacement CResizableDialog::Placement() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect rect = ToScreenPixels(NormalRect(), screen->devicePixelRatio(), screen->geometry().topLeft());
    WindowPlacement placement;
    placement.left = rect.left();
    placement.top = rect.top();
    // Right and bottom are the edges after the last pixel, which QRect's own right() and bottom()
    // are not; SetPlacement subtracts them to get the size.
    placement.right = rect.left() + rect.width();
    placement.bottom = rect.top() + rect.height();
    placement.showCommand = m_zoomed        ? WindowPlacement::kShowMaximized
                            : isMinimized() ? WindowPlacement::kShowMinimized
                                            : WindowPlacement::kShowNormal;
    return placement;
}

void CResizableDialog::SetPlacement(const WindowPlacement& placement)
{
    // Has to come first: while the dialog is maximised its minimum size is zero, and the size
    // below is held to that minimum.
    Restore();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // The size is held between the smallest and the largest size the dialog allows.
    const QRect pixels(placement.left, placement.top, std::max(0, placement.right - placement.left),
                       std::max(0, placement.bottom - placement.top));
    const QScreen* screen = ScreenOfPixels(pixels);
    const QRect rect = FromScreenPixels(pixels, screen->devicePixelRatio(), screen->geometry().topLeft());
    // Before the window is shown its frame is not known: a title bar of the style's height.
    const int frameTop = geometry().top() - frameGeometry().top();
    const int titleHeight = frameTop > 0 ? frameTop : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QRect sized(rect.topLeft(), rect.size().expandedTo(minimumSize()).boundedTo(maximumSize()));
    setGeometry(OntoScreen(sized, screen->availableGeometry(), titleHeight));
    // A window that was minimised comes back in its normal state.
    if (placement.showCommand == WindowPlacement::kShowMaximized)
        Maximize();
}

// Loads the placement at once, which may change the size and maximise the dialog. Call
// StartResizing, AddAnchor and SetMaximizedRect before it: the first two measure the current size,
// and without a valid rectangle Maximize does nothing.
void CResizableDialog::EnableSaveRestore(std::filesystem::path file, std::string section, std::string entry)
{
    m_profile = std::move(file);
    m_section = std::move(section);
    m_entry = std::move(entry);
    m_saveRestore = true;
    LoadPlacement();
}

bool CResizableDialog::LoadPlacement()
{
    const auto text = CProfile(m_profile).GetString(m_section, m_entry);
    const auto placement = text ? WindowPlacement::Parse(*text) : std::nullopt;
    // A missing entry or one that does not parse leaves the dialog as it is.
    if (!placement)
        return false;
    SetPlacement(*placement);
    return true;
}

bool CResizableDialog::SavePlacement() const
{
    return CProfile(m_profile).WriteString(m_section, m_entry, Placement().Format());
}

}  // namespace stovix
