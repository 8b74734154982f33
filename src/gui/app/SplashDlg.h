#pragma once

#include "gui/app/TransientDlg.h"

#include <QPixmap>

class QLabel;

namespace stovix {

// The splash window (template 217): the splash picture stretched over the whole window and the
// program's name at the lower left. Start-up shows it first thing; the main window ends it two
// seconds after it has created its pages. The user cannot close it.
class CSplashDlg : public CTransientDlg {
    Q_OBJECT
public:
    explicit CSplashDlg(QWidget* parent = nullptr);

    // Shows it in the middle of the screen, above the other windows.
    void Start();

    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_version;
};

}  // namespace stovix
