#pragma once

#include <QObject>
#include <csignal>
#include <iterator>

class QSocketNotifier;

namespace stovix {

// While it lives, SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl-C in the starting terminal)
// no longer end the process at once: the handler only writes to a pipe, and Received() is emitted
// on the user-interface thread when its loop next runs, so the program can end as Exit does.
// Pending() tells it before any loop runs (during start-up). One instance at a time.
//
// CatchEarly() takes the signals over before there is anything to handle them (the first thing
// the program does): one that comes meanwhile is kept, and the instance made later finds it
// Pending() instead of the process having ended with nothing saved.
class CQuitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

    explicit CQuitSignals(QObject* parent = nullptr);
    ~CQuitSignals() override;

    // Catches the signals from now on, until an instance that is made later ends.
    static void CatchEarly();

    // Whether one of the signals has arrived since this object was made.
    static bool Pending();

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace stovix
