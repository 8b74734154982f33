#pragma once

#include <QObject>

namespace stovix {

struct AppSettings;
struct ProcessorInfo;
struct RunState;
class EventLog;

// Tells the pages that a record of the context changed, so that each follows the change when it
// happens instead of looking again at every repaint or on a timer.
class AppEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The settings record was edited (an option page, the window's own buttons).
    void SettingsChanged();
    // A diagnostic run or a benchmark started or ended.
    void RunStateChanged();
};

// What every page of the main window works on, handed down from the main window: the settings
// record, the processor record, the run state, the log, and where their changes are announced.
// The program hands in the process's own records; tests hand in their own.
struct AppContext {
    AppSettings& settings;
    const ProcessorInfo& cpu;
    RunState& run;
    EventLog& log;
    AppEvents& events;
};

}  // namespace stovix
