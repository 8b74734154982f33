#pragma once

#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "gui/app/AppContext.h"

namespace stovix::test {

// The process's own records, as the main window hands them to its pages, with the test's own
// announcements and, when given, its own log. A test that changes a record behind a page's back
// announces the change through `events`, as the program does.
class ProcessContext {
public:
    explicit ProcessContext(EventLog& log = EventLog::Instance()) : m_log(log) {}

    AppContext Context() { return {TheAppSettings(), TheProcessorInfo(), TheRunState(), m_log, events}; }

    AppEvents events;

private:
    EventLog& m_log;
};

}  // namespace stovix::test
