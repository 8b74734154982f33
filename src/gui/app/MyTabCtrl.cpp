#include "gui/app/MyTabCtrl.h"

#include "gui/app/TabAbout.h"
#include "gui/benchmark/TabBenchmark.h"
#include "gui/certificate/TabCertification.h"
#include "gui/cpu/TabCPUID.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/settings/TabOptions.h"
#include "gui/support/TabLiveSupport.h"

#include <QProxyStyle>
#include <QTabBar>

namespace stovix {
namespace {

class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

CMyTabCtrl::CMyTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    // The captions carry their own blanks; a narrow padding lets all seven fit the template width
    // with the substitute font, which is wider than the one the template was drawn for.
    auto* style = new NarrowTabStyle;
    style->setParent(this);
    tabBar()->setStyle(style);
    setUsesScrollButtons(false);
}

void CMyTabCtrl::CreatePages(const AppContext& context)
{
    addTab(m_diagnostic = new CTabDiagnostic(context, this), QStringLiteral(" Diagnostic "));
    addTab(m_benchmark = new CTabBenchmark(context, this), QStringLiteral(" Benchmark "));
    addTab(m_certification = new CTabCertification(context, this), QStringLiteral(" Certification "));
    addTab(m_cpuid = new CTabCPUID(this, context.cpu), QStringLiteral(" CPUID "));
    addTab(m_liveSupport = new CTabLiveSupport(context, this), QStringLiteral(" Live Support "));
    addTab(m_options = new CTabOptions(this, context), QStringLiteral(" Options "));
    addTab(m_about = new CTabAbout(this), QStringLiteral(" About "));
    setCurrentIndex(Diagnostic);
}

}  // namespace stovix
