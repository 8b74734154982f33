#pragma once

#include <QDialog>

namespace stovix {

// A window that tells the user something while the program works, and that only the program
// closes: closing it, Escape and the like are ignored until End().
class CTransientDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTransientDlg(QWidget* parent, Qt::WindowFlags flags);

    // Takes the window away; it may be shown again later.
    void End();

public slots:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Places the window in the middle of its screen.
    void CenterOnScreen();

private:
    bool m_ending = false;
};

}  // namespace stovix
