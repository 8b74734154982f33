#pragma once

#include "gui/settings/OptionsPage.h"

class QLineEdit;

namespace stovix {

// The Live Support page: the mail server's address, port and time-out. A box's value is stored
// when it loses the focus, and only when the port and time-out both hold integers.
class COptionsLiveSupport : public COptionsPage {
    Q_OBJECT
public:
    explicit COptionsLiveSupport(const OptionsContext& context, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the three boxes back and stores the one that lost the focus. A box without an
    // integer is reported, gets the focus back, and nothing is stored.
    void OnFocusLost(QLineEdit* edit);

    QLineEdit* m_smtp;
    QLineEdit* m_port;
    QLineEdit* m_timeOut;
    bool m_exchanging = false;
};

}  // namespace stovix
