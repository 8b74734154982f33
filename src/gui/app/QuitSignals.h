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
class CQuitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

    explicit CQuitSignals(QObject* parent = nullptr);
    ~CQuitSignals() override;

    // Whether one of the signals has arrived since this object was made.
    static bool Pending();

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[std::size(kSignals)] {};
};

}  // namespace stovix
