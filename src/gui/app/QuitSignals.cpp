#include "gui/app/QuitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace stovix {
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_pending = 0;
struct sigaction g_previous[std::size(CQuitSignals::kSignals)]{};

extern "C" void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    g_pending = 1;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

void CQuitSignals::CatchEarly()
{
    if (g_pipe[0] >= 0)
        return;
    g_pending = 0;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their usual effect.
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent)
{
    // A signal caught early stays pending and its byte waits in the pipe.
    CatchEarly();
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CQuitSignals::Drain);
}

CQuitSignals::~CQuitSignals()
{
    if (g_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool CQuitSignals::Pending()
{
    return g_pending != 0;
}

void CQuitSignals::Drain()
{
    unsigned char number = 0;
    int last = 0;
    while (read(g_pipe[0], &number, 1) == 1)
        last = number;
    if (last != 0)
        emit Received(last);
}

}  // namespace stovix
