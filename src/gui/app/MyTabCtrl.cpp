#include "gui/app/MyTabCtrl.h"

#include "gui/app/TabAbout.h"
#include "gui/benchmark/TabBenchmark.h"
#include "gui/certificate/TabCertification.h"
#include "gui/cpu/TabCPUID.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/settings/TabOptions.h"
#include "gui/support/TabLiveSupport.h"

namespace stovix {

CMyTabCtrl::CMyTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setDocumentMode(false);
}

void CMyTabCtrl::CreatePages()
{
    addTab(m_diagnostic = new CTabDiagnostic(this), QStringLiteral(" Diagnostic "));
    addTab(m_benchmark = new CTabBenchmark(this), QStringLiteral(" Benchmark "));
    addTab(m_certification = new CTabCertification(this), QStringLiteral(" Certification "));
    addTab(m_cpuid = new CTabCPUID(this), QStringLiteral(" CPUID "));
    addTab(m_liveSupport = new CTabLiveSupport(this), QStringLiteral(" Live Support "));
    addTab(m_options = new CTabOptions(this), QStringLiteral(" Options "));
    addTab(m_about = new CTabAbout(this), QStringLiteral(" About "));
    setCurrentIndex(Diagnostic);
}

}  // namespace stovix
