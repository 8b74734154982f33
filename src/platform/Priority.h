#pragma once

#include <cstdint>

namespace stovix::priority {

// Process priority classes and thread priorities, in the Windows values the rest of the program
// speaks (and the registry stores). How they map onto Linux scheduling is tabled in Priority.cpp.
inline constexpr int kIdleClass = 64;
inline constexpr int kNormalClass = 32;
inline constexpr int kHighClass = 128;
inline constexpr int kRealtimeClass = 256;

inline constexpr int kThreadIdle = -15;
inline constexpr int kThreadLowest = -2;
inline constexpr int kThreadBelowNormal = -1;
inline constexpr int kThreadNormal = 0;
inline constexpr int kThreadAboveNormal = 1;
inline constexpr int kThreadHighest = 2;
inline constexpr int kThreadTimeCritical = 15;

bool IsPriorityClass(int value);
bool IsThreadPriority(int value);

// The process priority class. It governs the threads that take part in it: every thread that
// set the class or was given a thread priority here (normal included), until it ends. Setting it
// re-applies the scheduling of each of them (each with its own thread priority) and returns
// whether the calling thread's change took; the class is recorded only then. Threads that never
// took part, such as those a library or a tool starts inside the process, are left alone. A refusal (an ordinary user
// may lower priorities but not raise them) is silent: nothing is logged, nothing throws. Other threads that refuse keep
// what they had. An unknown value is refused.
int GetProcessPriorityClass();
bool SetProcessPriorityClass(int priorityClass);

// The thread priority of the calling thread, or of another thread of this process by its kernel
// thread id. Setting returns whether it took; the value is recorded only then. A thread that never
// set one counts as normal. Refusals are silent, as above.
int GetCurrentThreadPriority();
bool SetCurrentThreadPriority(int priority);
int GetThreadPriority(std::uint32_t threadId);
bool SetThreadPriority(std::uint32_t threadId, int priority);

}  // namespace stovix::priority
