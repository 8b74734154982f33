/*
 * Checks process classes and thread priorities by asking the kernel where each thread was really
 * placed. Tests that change the process class or a live thread's priority do so inside InChild,
 * which forks, runs the body and sends its Findings back as text; an empty text means success.
 * Sibling supplies a second thread, since the calling thread and the workers are placed by
 * different rules. Raising a priority can be refused for lack of privilege, so many tests accept
 * either outcome and check that a refusal changed nothing.
 */
#include "platform/Priority.h"

#include <cerrno>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stovix {
namespace {

using namespace priority;

// Where the system has placed a thread.
struct Placed {
    int policy = -1;
    int nice = 0;
    bool operator==(const Placed&) const = default;
};

// Linux takes a thread id in both calls and answers for that one thread. The kernel may add
// SCHED_RESET_ON_FORK to the policy it returns; the flag is masked off because it would make the
// comparison with SCHED_RR fail.
Placed PlacedOf(std::uint32_t threadId)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    const int policy = sched_getscheduler(static_cast<pid_t>(threadId)) & ~SCHED_RESET_ON_FORK;
    return {policy, nice};
}

std::string Describe(const Placed& placed)
{
    const char* policy = placed.policy == SCHED_OTHER  ? "OTHER"
                         : placed.policy == SCHED_IDLE ? "IDLE"
                         : placed.policy == SCHED_RR   ? "RR"
                                                       : "?";
    return std::string(policy) + " nice " + std::to_string(placed.nice);
}

const Placed kIdle{SCHED_IDLE, 0};
Placed Other(int nice)
{
    return {SCHED_OTHER, nice};
}

// The kernel's thread id is what PlacedOf has to pass to the system calls; std::thread::id would
// not serve there.
std::uint32_t SelfId()
{
    return static_cast<std::uint32_t>(gettid());
}

// What a child found wrong; empty when all was as expected.
struct Findings {
    // Failures are gathered as text because a GoogleTest failure recorded in the forked child
    // would vanish with it.
    std::string text;
    void Expect(bool ok, const std::string& what)
    {
        if (!ok)
            text += what + "\n";
    }
    void ExpectPlaced(std::uint32_t threadId, Placed expected, const std::string& what)
    {
        const Placed actual = PlacedOf(threadId);
        // The nice value is compared only when SCHED_OTHER is expected. For SCHED_IDLE and
        // SCHED_RR the policy alone decides, so the 0 in kIdle has no effect here.
        if (!(actual.policy == expected.policy && (expected.policy != SCHED_OTHER || actual.nice == expected.nice)))
            text += what + ": " + Describe(actual) + ", expected " + Describe(expected) + "\n";
    }
};

// Runs `body` in a forked child, so whatever it lowers (which an ordinary user can never raise
// again) ends with the child. Returns the child's findings.
std::string InChild(const std::function<void(Findings&)>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    // The child holds just the thread that called fork. A Sibling therefore has to be created
    // inside the body, as one made before the fork would not be running in the child.
    const pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        close(pipeEnds[0]);
        Findings findings;
        body(findings);
        const std::string& text = findings.text;
        // A write to a pipe may take fewer bytes than offered, so the loop goes on from where the
        // last one stopped.
        for (std::size_t written = 0; written < text.size();) {
            const ssize_t n = write(pipeEnds[1], text.data() + written, text.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        // Leaves without running exit handlers or static destructors, and without flushing output
        // buffers copied from the parent, which would print their contents twice.
        _exit(0);
    }
    // The parent has to give up its own write end, or the read loop below would never see the end
    // of the data.
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    // Reads to the end before waiting for the child. In the other order, a child with more text
    // than the pipe holds would block in write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crash can leave the pipe empty, which would look like success, so the exit status is
    // checked as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "child ended abnormally\n";
    return text;
}

// A second thread of the process that waits until the end of its scope. It takes part in the
// priority class by setting its own thread priority (normal by default), as the program's own
// threads do; a foreign thread (as a library or a tool starts one) sets nothing.
enum class Joins { Class, Nothing };

class Sibling {
public:
    explicit Sibling(int ownPriority = kThreadNormal, Joins joins = Joins::Class)
        : m_thread([this, ownPriority, joins] {
              // The priority is set before the id is published, so whoever receives the id finds
              // the thread already in its place.
              if (joins == Joins::Class)
                  SetCurrentThreadPriority(ownPriority);
              m_id.set_value(SelfId());
              m_end.get_future().wait();
          })
    {
        // Blocks until the thread has reported, so id is valid as soon as the constructor returns.
        id = m_id.get_future().get();
    }
    ~Sibling()
    {
        // Releases the thread first; joining before this would wait forever.
        m_end.set_value();
        m_thread.join();
    }
    std::uint32_t id = 0;

private:
    std::promise<std::uint32_t> m_id;
    std::promise<void> m_end;
    // Declared last because members are built in this order: the thread uses both promises as soon
    // as it starts.
    std::thread m_thread;
};

TEST(Priority, ClassAppliesToEveryThreadAndIsRestored)
{
    EXPECT_EQ(InChild([](Findings& f) {
                  Sibling sibling;
                  f.Expect(SetThreadPriority(sibling.id, kThreadLowest), "lowering a thread");
                  const int saved = GetProcessPriorityClass();
                  f.Expect(saved == kNormalClass, "starts normal");

                  // Success depends on the privileges of the user running the tests. The checks
                  // after the branches hold either way, because the class is normal again by then.
                  if (SetProcessPriorityClass(kHighClass)) {
                      f.Expect(GetProcessPriorityClass() == kHighClass, "high recorded");
                      f.ExpectPlaced(SelfId(), Other(-10), "caller in high class");
                      f.ExpectPlaced(sibling.id, Other(0), "lowest worker in high class: never above nice 0");
                      f.Expect(SetProcessPriorityClass(saved), "restoring normal");
                  } else {
                      // An ordinary user may not raise it: nothing changes.
                      f.Expect(GetProcessPriorityClass() == kNormalClass, "refusal keeps normal");
                  }
                  f.ExpectPlaced(SelfId(), Other(0), "caller in normal class");
                  // The sibling was set to lowest before the class changed, so nice 4 here shows
                  // that its own priority outlived the change of class.
                  f.ExpectPlaced(sibling.id, Other(4), "lowest thread in normal class");
                  f.Expect(GetThreadPriority(sibling.id) == kThreadLowest, "thread priority kept");
              }),
              "");
}

TEST(Priority, LoweringTheClassAlwaysTakes)
{
    EXPECT_EQ(InChild([](Findings& f) {
                  Sibling sibling;
                  f.Expect(SetProcessPriorityClass(kIdleClass), "idle class");
                  f.Expect(GetProcessPriorityClass() == kIdleClass, "idle recorded");
                  f.ExpectPlaced(SelfId(), kIdle, "caller in idle class");
                  f.ExpectPlaced(sibling.id, kIdle, "sibling in idle class");

                  // Leaving the idle class is a raise and may be refused. In that case the
                  // recorded class and the real placement must both stay idle.
                  if (SetProcessPriorityClass(kNormalClass)) {
                      f.ExpectPlaced(SelfId(), Other(0), "caller back to normal");
                      f.ExpectPlaced(sibling.id, Other(0), "sibling back to normal");
                  } else {
                      f.Expect(GetProcessPriorityClass() == kIdleClass, "refusal keeps idle");
                      f.ExpectPlaced(SelfId(), kIdle, "caller stays idle");
                  }
              }),
              "");
}

TEST(Priority, ThreadPriorityIsPerThread)
{
    EXPECT_EQ(InChild([](Findings& f) {
                  Sibling sibling;
                  // The test may run under a raised nice value (a niced build, a tool).
                  const Placed siblingBefore = PlacedOf(sibling.id);
                  f.Expect(SetCurrentThreadPriority(kThreadBelowNormal), "below normal");
                  f.Expect(GetCurrentThreadPriority() == kThreadBelowNormal, "below normal recorded");
                  f.ExpectPlaced(SelfId(), Other(2), "caller below normal");
                  f.ExpectPlaced(sibling.id, siblingBefore, "sibling untouched");
                  f.Expect(GetThreadPriority(sibling.id) == kThreadNormal, "sibling still normal");

                  if (SetCurrentThreadPriority(kThreadHighest)) {
                      f.Expect(GetCurrentThreadPriority() == kThreadHighest, "highest recorded");
                      f.ExpectPlaced(SelfId(), Other(-4), "caller highest");
                  } else {
                      // After a refusal the recorded priority must still be the last one that was
                      // accepted, matching the nice 2 the thread really has.
                      f.Expect(GetCurrentThreadPriority() == kThreadBelowNormal, "refusal keeps it");
                      f.ExpectPlaced(SelfId(), Other(2), "refusal leaves the thread");
                  }

                  // Sets another thread's priority through its kernel id, where the calls above
                  // act on the caller.
                  f.Expect(SetThreadPriority(sibling.id, kThreadIdle), "idle thread");
                  f.ExpectPlaced(sibling.id, kIdle, "idle thread placement");
              }),
              "");
}

TEST(Priority, TheClassLeavesThreadsThatNeverTookPartAlone)
{
    struct Case {
        const char* name;
        int priorityClass;
    };
    // Idle comes first because lowering is expected to work for any user. Without privilege the
    // later raises fail, took is false, and just the foreign thread is checked for them.
    const Case cases[] = {{"idle", kIdleClass}, {"high", kHighClass}, {"normal", kNormalClass}};
    EXPECT_EQ(InChild([&](Findings& f) {
                  Sibling ours(kThreadLowest);
                  Sibling foreign(kThreadNormal, Joins::Nothing);
                  // Compared with its own earlier placement rather than a fixed nice value, since
                  // a foreign thread keeps whatever nice value the test was started with.
                  const Placed foreignBefore = PlacedOf(foreign.id);
                  for (const Case& c : cases) {
                      const bool took = SetProcessPriorityClass(c.priorityClass);
                      f.ExpectPlaced(foreign.id, foreignBefore, std::string("foreign thread, ") + c.name);
                      if (took)
                          f.ExpectPlaced(ours.id,
                                         c.priorityClass == kIdleClass   ? kIdle
                                         : c.priorityClass == kHighClass ? Other(0)  // workers stop at nice 0
                                                                         : Other(4),
                                         std::string("our thread, ") + c.name);
                  }
                  f.Expect(GetThreadPriority(foreign.id) == kThreadNormal, "foreign thread counts as normal");
              }),
              "");
}

TEST(Priority, OnlyOneRoundRobinThreadInTheRealtimeClass)
{
    EXPECT_EQ(InChild([](Findings& f) {
                  Sibling sibling;
                  // Without the right to enter the realtime class, time-critical must be refused
                  // as well, and the test ends there with its findings so far.
                  if (!SetProcessPriorityClass(kRealtimeClass)) {
                      f.Expect(!SetCurrentThreadPriority(kThreadTimeCritical), "time-critical refused too");
                      f.Expect(GetCurrentThreadPriority() == kThreadNormal, "refusal keeps normal");
                      return;
                  }
                  f.ExpectPlaced(sibling.id, Other(0), "normal worker in realtime class");
                  f.Expect(SetCurrentThreadPriority(kThreadTimeCritical), "caller time-critical");
                  f.Expect(SetThreadPriority(sibling.id, kThreadTimeCritical), "sibling time-critical");
                  f.Expect(GetThreadPriority(sibling.id) == kThreadTimeCritical, "recorded");
                  // Even when the class is granted, the system may withhold SCHED_RR. The caller
                  // then runs at nice -20, and the later expectation for the sibling follows this
                  // flag.
                  const bool roundRobin = PlacedOf(SelfId()).policy == SCHED_RR;
                  if (!roundRobin)  // the system grants no real-time scheduling at all
                      f.ExpectPlaced(SelfId(), Other(-20), "caller without SCHED_RR");
                  f.ExpectPlaced(sibling.id, Other(0), "the second time-critical thread, a worker");

                  // Once the first gives it up, re-applying the class hands SCHED_RR on.
                  f.Expect(SetCurrentThreadPriority(kThreadNormal), "caller back to normal");
                  f.ExpectPlaced(SelfId(), Other(-15), "caller normal in realtime class");
                  f.Expect(SetProcessPriorityClass(kRealtimeClass), "realtime again");
                  // If SCHED_RR was available, the sibling now holds it, as its recorded priority
                  // is still time-critical and the caller has let go. Otherwise it stays at nice
                  // 0, the limit for workers.
                  f.ExpectPlaced(sibling.id, roundRobin ? Placed{SCHED_RR, 0} : Other(0), "sibling after re-applying");

                  f.Expect(SetProcessPriorityClass(kNormalClass), "restoring normal");
                  f.ExpectPlaced(SelfId(), Other(0), "caller restored");
                  f.ExpectPlaced(sibling.id, Other(0), "time-critical worker in normal class");
              }),
              "");
}

TEST(Priority, UnknownValuesAndEndedThreadsAreRefused)
{
    // Runs in the test process itself rather than a child, because refused calls must leave both
    // the class and the thread priority as they were.
    const int priorityClass = GetProcessPriorityClass();
    for (const int value : {0, 16, 16384, 32768, 257})
        EXPECT_FALSE(SetProcessPriorityClass(value)) << value;
    EXPECT_EQ(GetProcessPriorityClass(), priorityClass);

    const int threadPriority = GetCurrentThreadPriority();
    for (const int value : {-16, -3, 3, 14, 16})
        EXPECT_FALSE(SetCurrentThreadPriority(value)) << value;
    EXPECT_EQ(GetCurrentThreadPriority(), threadPriority);

    std::uint32_t ended = 0;
    std::thread([&] { ended = SelfId(); }).join();
    EXPECT_FALSE(SetThreadPriority(ended, kThreadLowest));
    // An id with no living thread behind it reads as normal, the same answer as for a thread that
    // never set a priority.
    EXPECT_EQ(GetThreadPriority(ended), kThreadNormal);
}

// Unlike the ended thread in the test above, this one had recorded a priority. The kernel reuses
// thread ids, so a record left behind would be taken for the priority of a later thread.
TEST(Priority, AnEndedThreadIsForgotten)
{
    EXPECT_EQ(InChild([](Findings& f) {
                  std::uint32_t ended = 0;
                  std::thread([&] {
                      ended = SelfId();
                      f.Expect(SetCurrentThreadPriority(kThreadLowest), "lowest");
                  }).join();
                  f.Expect(GetThreadPriority(ended) == kThreadNormal, "forgotten at its end");
              }),
              "");
}

// The order test compares neighbouring entries of this list and the next one, so a new value has
// to be inserted at its rank.
const int kClasses[] = {kIdleClass, kNormalClass, kHighClass, kRealtimeClass};  // lowest first
const int kThreadPriorities[] = {kThreadIdle,        kThreadLowest,  kThreadBelowNormal, kThreadNormal,
                                 kThreadAboveNormal, kThreadHighest, kThreadTimeCritical};  // lowest first

// How much processor time a placement asks for, as one number: higher is more. SCHED_IDLE is
// below every nice value, SCHED_RR above all of them.
int Precedence(const Placed& placed)
{
    // Nice values run from -20 to 19 and map to 20 down to -19, so -100 and 100 lie clear of them
    // on both sides.
    if (placed.policy == SCHED_IDLE)
        return -100;
    if (placed.policy == SCHED_RR)
        return 100;
    return -placed.nice;
}

TEST(Priority, WorkersNeverGoAboveNiceZeroAndKeepTheOrderOfClassesAndPriorities)
{
    // A worker at every cell, in every class: the desktop's programs at nice 0 keep their fair
    // share, and a higher class or thread priority never gives less.
    EXPECT_EQ(InChild([](Findings& f) {
                  Sibling worker;
                  std::vector<std::vector<int>> precedence;
                  for (const int priorityClass : kClasses) {
                      // The idle class is tried first, so a user who cannot raise the class again
                      // leaves at the second row, before the comparisons.
                      if (!SetProcessPriorityClass(priorityClass))
                          return;  // an ordinary user cannot raise the class again: nothing to compare
                      precedence.emplace_back();
                      for (const int priority : kThreadPriorities) {
                          const std::string cell = std::to_string(priorityClass) + "/" + std::to_string(priority);
                          // Returning here also means that rows of unequal length never reach the
                          // comparison, which reads the same column in two rows.
                          if (!SetThreadPriority(worker.id, priority))
                              return;
                          const Placed placed = PlacedOf(worker.id);
                          f.Expect(placed.policy == SCHED_RR || placed.policy == SCHED_IDLE || placed.nice >= 0,
                                   cell + ": a worker at " + Describe(placed));
                          precedence.back().push_back(Precedence(placed));
                      }
                      // Each class starts with the worker back at normal.
                      SetThreadPriority(worker.id, kThreadNormal);
                  }
                  for (std::size_t c = 0; c < precedence.size(); ++c) {
                      for (std::size_t p = 0; p < precedence[c].size(); ++p) {
                          // Column 0 has no lower priority to compare with, and row 0 below has no
                          // lower class. Equal values are accepted because workers stop at nice 0:
                          // in the high class, lowest and normal both end there.
                          if (p > 0)
                              f.Expect(precedence[c][p] >= precedence[c][p - 1],
                                       "thread priority order in class " + std::to_string(kClasses[c]));
                          if (c > 0)
                              f.Expect(precedence[c][p] >= precedence[c - 1][p],
                                       "class order at thread priority " + std::to_string(kThreadPriorities[p]));
                      }
                  }
              }),
              "");
}

TEST(Priority, TheWindowThreadIsRaisedAboveTheWorkersOfARun)
{
    // A run: the class of the run, the window thread at highest, workers at normal.
    for (const int priorityClass : {kNormalClass, kHighClass, kRealtimeClass}) {
        SCOPED_TRACE(priorityClass);
        // Each class gets a fresh child, so no round depends on lowering what the round before had
        // raised.
        EXPECT_EQ(InChild([priorityClass](Findings& f) {
                      Sibling worker;
                      if (!SetProcessPriorityClass(priorityClass) || !SetCurrentThreadPriority(kThreadHighest))
                          return;  // no privilege to raise anything
                      // The comparison is strict, as equal placement would let the workers compete
                      // evenly with the window thread. In the normal class, highest is nice -4,
                      // giving 4 against the worker's 0.
                      f.Expect(Precedence(PlacedOf(SelfId())) > Precedence(PlacedOf(worker.id)),
                               "window thread at " + Describe(PlacedOf(SelfId())) + ", worker at " +
                                   Describe(PlacedOf(worker.id)));
                      f.ExpectPlaced(worker.id, Other(0), "the worker");
                  }),
                  "");
    }
}

}  // namespace
}  // namespace stovix
