#include "gui/kit/ResizableDialog.h"

#include "platform/Profile.h"

#include <QEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace stovix {

CResizableDialog::CResizableDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

CResizableDialog::~CResizableDialog()
{
    if (m_saveRestore)
        SavePlacement();
}

void CResizableDialog::StartResizing()
{
    m_minSize = size();
    setMinimumSize(m_minSize);
    setSizeGripEnabled(true);
}

QPoint CResizableDialog::PointOf(Anchor anchor, QSize size)
{
    return {size.width() * anchor.x / 100, size.height() * anchor.y / 100};
}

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
            this, [this] { if (m_zoomed) SetFrameRect(m_maximizedRect); }, Qt::QueuedConnection);
}

void CResizableDialog::OnWindowSystemMaximize()
{
    if (!(windowState() & Qt::WindowMaximized))
        return;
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
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    setGeometry(frame.marginsRemoved(margins));
}

void CResizableDialog::Maximize()
{
    if (!m_maximizedRect.isValid())
        return;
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
    setMinimumSize(m_minSize);
    setGeometry(m_normalRect);
}

QRect CResizableDialog::NormalRect() const
{
    if (m_zoomed)
        return m_normalRect;
    return (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ? normalGeometry() : geometry();
}

WindowPlacement CResizableDialog::Placement() const
{
    const QRect rect = NormalRect();
    WindowPlacement placement;
    placement.left = rect.left();
    placement.top = rect.top();
    placement.right = rect.left() + rect.width();
    placement.bottom = rect.top() + rect.height();
    placement.showCommand = m_zoomed                ? WindowPlacement::kShowMaximized
                            : isMinimized()         ? WindowPlacement::kShowMinimized
                                                    : WindowPlacement::kShowNormal;
    return placement;
}

void CResizableDialog::SetPlacement(const WindowPlacement& placement)
{
    Restore();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // The size is held between the smallest and the largest size the dialog allows.
    setGeometry(placement.left, placement.top, std::max(0, placement.right - placement.left),
                std::max(0, placement.bottom - placement.top));
    // A window that was minimised comes back in its normal state.
    if (placement.showCommand == WindowPlacement::kShowMaximized)
        Maximize();
}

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
