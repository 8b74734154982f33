#pragma once

#include "gui/app/TransientDlg.h"

class QLabel;

namespace stovix {

// The wait message (template 212): one bold, centred line in a framed box in the middle of the
// screen, shown while the program prepares something, for example a diagnostic run:
//
//     m_wait.Start(waitText);   // ... preparation, on timers ...   m_wait.End();
//
// The user cannot close it. It may be started again after it has ended.
class CMessage : public CTransientDlg {
    Q_OBJECT
public:
    explicit CMessage(QWidget* parent = nullptr);

    // Shows `text` in the middle of the screen, above the other windows.
    void Start(const QString& text);

    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text;
};

}  // namespace stovix
