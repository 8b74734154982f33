/*
 * Assembles the services for a DiagnosticController. The clock meter, thermal sampler and hardware
 * watcher are created and owned here; the other pointers are passed through from the front end.
 * The controller receives plain pointers, so everything behind them must outlive it.
 */
#include "core/diagnostic/MachineDiagnostic.h"

#include "core/diagnostic/ClockMeter.h"
#include "core/hardware/HardwareErrorWatcher.h"
#include "core/thermal/ThermalSampler.h"
#include "platform/PriorityControl.h"

namespace stovix {

MachineDiagnostic::MachineDiagnostic(const DiagnosticFrontEnd& frontEnd)
    : m_clock(MakeTscClockMeter()),
      m_thermal(MakeThreadThermalSampler()),
      m_hardware(std::make_unique<HardwareErrorWatcher>(frontEnd.hardwareRoot, frontEnd.hardwareLaterRoot))
{
    DiagnosticServices services;
    services.state = frontEnd.state;
    services.settings = frontEnd.settings;
    services.log = frontEnd.log;
    services.view = frontEnd.view;
    services.progress = frontEnd.progress;
    services.scheduler = frontEnd.scheduler;
    services.clock = m_clock.get();
    services.priorities = &SystemPriorities();
    services.thermal = m_thermal.get();
    services.hardware = m_hardware.get();
    services.onSample = frontEnd.onSample;
    // An empty function must not replace the default from DiagnosticServices, because the
    // controller asserts that both seconds and runId are set.
    if (frontEnd.seconds)
        services.seconds = frontEnd.seconds;
    if (frontEnd.runId)
        services.runId = frontEnd.runId;
    // Comes last because the controller copies the services when it is constructed, so later
    // changes to them would not reach it.
    m_controller = std::make_unique<DiagnosticController>(services);
}

MachineDiagnostic::~MachineDiagnostic() = default;

}  // namespace stovix
