#pragma once

#include <QTabWidget>

#include "gui/app/AppContext.h"

namespace stovix {

class CTabDiagnostic;
class CTabBenchmark;
class CTabCertification;
class CTabCPUID;
class CTabLiveSupport;
class CTabOptions;
class CTabAbout;

// The tab host of the main window: owns the seven pages, created in tab order. Hidden pages keep
// their state (a run goes on while another tab is shown).
class CMyTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    enum Page { Diagnostic, Benchmark, Certification, CPUID, LiveSupport, Options, About, PageCount };

    explicit CMyTabCtrl(QWidget* parent = nullptr);

    // Creates the pages, each working on `context`, and shows the Diagnostic page.
    void CreatePages(const AppContext& context);

    CTabDiagnostic* DiagnosticPage() const { return m_diagnostic; }
    CTabOptions* OptionsPage() const { return m_options; }

private:
    CTabDiagnostic* m_diagnostic = nullptr;
    CTabBenchmark* m_benchmark = nullptr;
    CTabCertification* m_certification = nullptr;
    CTabCPUID* m_cpuid = nullptr;
    CTabLiveSupport* m_liveSupport = nullptr;
    CTabOptions* m_options = nullptr;
    CTabAbout* m_about = nullptr;
};

}  // namespace stovix
