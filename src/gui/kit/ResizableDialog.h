#pragma once

#include "gui/kit/WindowPlacement.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

namespace stovix {

// A dialog the user may resize. Each anchored control keeps its distances to two anchor points
// of the client area (given in percent of its width and height), so it moves, grows or both as
// the dialog changes size. The dialog cannot become smaller than it was when resizing started
// nor larger than the largest tracking size; maximising it gives the maximised rectangle, which
// need not cover the screen; a size grip sits in the lower right corner. Its placement can be
// kept in a profile entry.
class CResizableDialog : public QDialog {
    Q_OBJECT
public:
    struct Anchor {
        int x = 0;  // percent of the client width
        int y = 0;  // percent of the client height
    };
    static constexpr Anchor kTopLeft{0, 0};
    static constexpr Anchor kTopRight{100, 0};
    static constexpr Anchor kBottomLeft{0, 100};
    static constexpr Anchor kBottomRight{100, 100};

    explicit CResizableDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // Saves the placement first when saving was enabled.
    ~CResizableDialog() override;

    // Maximised: the window covers the maximised rectangle (frame included). Restoring returns it
    // to its normal rectangle.
    bool IsZoomed() const { return m_zoomed; }
    void Maximize();
    void Restore();

    // The client rectangle the window has, or returns to, in its normal state.
    QRect NormalRect() const;

    // The placement in screen pixels, as the window system counts them, so that a window comes
    // back to the same place whatever scale factor the program runs at; applying one brings the
    // window, and its title bar, onto the available area of the screen it is on.
    WindowPlacement Placement() const;
    void SetPlacement(const WindowPlacement& placement);

    // A rectangle in the program's own (scaled) pixels in screen pixels and back, on a screen
    // scaled by `scale` whose top-left corner is `origin` in both. Applying FromScreenPixels to
    // what ToScreenPixels gave returns the rectangle it started from, at any scale of 1 or more.
    static QRect ToScreenPixels(const QRect& logical, qreal scale, QPoint origin);
    static QRect FromScreenPixels(const QRect& pixels, qreal scale, QPoint origin);
    // `client` moved, and shrunk when it must, so that it lies on `available` with a title bar of
    // `titleHeight` above it.
    static QRect OntoScreen(const QRect& client, const QRect& available, int titleHeight);

    // Reads the placement entry and applies it when it holds six numbers; false otherwise (the
    // window then stays where it is).
    bool LoadPlacement();
    // Writes the placement entry; false when the profile could not be written.
    bool SavePlacement() const;

protected:
    // Starts the layout: the current size becomes the smallest size; the size grip appears.
    void StartResizing();
    // The control keeps its top-left corner relative to `topLeft` and its bottom-right corner
    // relative to `bottomRight`, as they are now.
    void AddAnchor(QWidget* control, Anchor topLeft, Anchor bottomRight);
    void AddAnchor(QWidget* control, Anchor both) { AddAnchor(control, both, both); }
    void SetMaxTrackSize(QSize size);
    void SetMaximizedRect(QRect rect);
    // Loads the placement from `section`/`entry` of the profile `file` now and saves it there
    // when the dialog is destroyed.
    void EnableSaveRestore(std::filesystem::path file, std::string section, std::string entry);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Anchored {
        QPointer<QWidget> control;
        Anchor topLeft;
        Anchor bottomRight;
        QPoint topLeftOffset;
        QPoint bottomRightOffset;
    };

    static QPoint PointOf(Anchor anchor, QSize size);
    void ArrangeLayout();
    void OnWindowSystemMaximize();
    void SetFrameRect(const QRect& frame);

    std::vector<Anchored> m_anchors;
    QSize m_minSize;
    QRect m_maximizedRect;
    bool m_zoomed = false;
    QRect m_normalRect;  // while zoomed

    bool m_saveRestore = false;
    std::filesystem::path m_profile;
    std::string m_section;
    std::string m_entry;
};

}  // namespace stovix
