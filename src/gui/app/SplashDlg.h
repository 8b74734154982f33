#pragma once

#include "gui/app/TransientDlg.h"

#include <QPixmap>

class QLabel;

namespace stovix {

// The splash window (template 217): the splash picture stretched over the whole window and the
// program's name at the lower left. Start-up shows it first thing; the main window ends it two
// seconds after it has created its pages. The user cannot close it.
//
// It stays above the other windows, so it would hide a message box of the start-up that holds the
// focus: while any dialog of the program runs modally, the splash steps aside and comes back
// when the last one has closed (unless it was ended meanwhile).
class CSplashDlg : public CTransientDlg {
    Q_OBJECT
public:
    explicit CSplashDlg(QWidget* parent = nullptr);
    ~CSplashDlg() override;

    // Shows it in the middle of the screen, above the other windows.
    void Start();
    // Takes it away for good.
    void End();

    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ModalDialogOpen() const;
    void ComeBackIfClear();

    bool m_up = false;
    bool m_steppedAside = false;
    QPixmap m_picture;
    QLabel* m_version;
};

}  // namespace stovix
