#include "gui/app/MyTabCtrl.h"

#include "gui/app/TabAbout.h"
#include "gui/benchmark/TabBenchmark.h"
#include "gui/certificate/TabCertification.h"
#include "gui/cpu/TabCPUID.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/settings/TabOptions.h"
#include "gui/support/TabLiveSupport.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace stovix {
namespace {

// The tabs of the main window: each as wide as its caption with a small margin, so all seven fit
// the template's width with the substitute font, which is wider than the one it was drawn for.
// The style draws each tab's shape; the caption is drawn here, centred in the whole tab, because
// styles keep their own wide padding inside a tab whatever size it is given (and a style wrapped
// by another style of the desktop cannot be told otherwise).
class CaptionTabBar : public QTabBar {
public:
    static constexpr int kMargin = 3;

    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        hint.setWidth(fontMetrics().size(Qt::TextShowMnemonic, tabText(index)).width() + 2 * kMargin);
        return hint;
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        // The current tab last: most styles draw it over its neighbours.
        for (int pass = 0; pass < 2; ++pass) {
            for (int index = 0; index < count(); ++index) {
                if ((index == currentIndex()) != (pass == 1))
                    continue;
                QStyleOptionTab option;
                initStyleOption(&option, index);
                painter.drawControl(QStyle::CE_TabBarTabShape, option);
                DrawCaption(painter, option);
            }
        }
    }

private:
    void DrawCaption(QStylePainter& painter, const QStyleOptionTab& option) const
    {
        QRect area = option.rect;
        if (!(option.state & QStyle::State_Selected))
            area.translate(0, style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical, &option, this));
        const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                                             : Qt::TextHideMnemonic;
        style()->drawItemText(&painter, area, Qt::AlignCenter | mnemonic, option.palette,
                              option.state & QStyle::State_Enabled, option.text, QPalette::WindowText);
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = area.adjusted(2, 2, -2, -2);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

}  // namespace

CMyTabCtrl::CMyTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new CaptionTabBar(this));
    setUsesScrollButtons(false);
}

void CMyTabCtrl::CreatePages(const AppContext& context)
{
    // Alt and the underlined letter chooses a tab; no letter is one of a page's own or of the
    // window's buttons ("&Log", "&Help", "E&xit").
    addTab(m_diagnostic = new CTabDiagnostic(context, this), QStringLiteral(" &Diagnostic "));
    addTab(m_benchmark = new CTabBenchmark(context, this), QStringLiteral(" Bench&mark "));
    addTab(m_certification = new CTabCertification(context, this), QStringLiteral(" Certi&fication "));
    addTab(m_cpuid = new CTabCPUID(this, context.cpu), QStringLiteral(" CP&UID "));
    addTab(m_liveSupport = new CTabLiveSupport(context, this), QStringLiteral(" Live Suppor&t "));
    addTab(m_options = new CTabOptions(this, context), QStringLiteral(" &Options "));
    addTab(m_about = new CTabAbout(this), QStringLiteral(" &About "));
    setCurrentIndex(Diagnostic);
}

}  // namespace stovix
