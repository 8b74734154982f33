#pragma once

#include "gui/app/AppContext.h"

#include <QWidget>

namespace stovix {

// The Certification tab (template 134): validates a certificate file (button 1058) and issues a
// certificate for this computer after a long error-free run in smart mode (button 1059).
class CTabCertification : public QWidget {
    Q_OBJECT
public:
    explicit CTabCertification(const AppContext& context, QWidget* parent = nullptr);

public slots:
    // Shows the certificate window, which first asks for the file.
    void OnValidate();
    // Shows the issue dialog when a certificate may be issued (MayIssueCertificate with the run
    // state and SmartMode); otherwise message 2004.
    void OnIssue();

private:
    AppContext m_context;
};

}  // namespace stovix
