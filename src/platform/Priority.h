#pragma once

namespace stovix::priority {

// Process priority classes and thread priorities, in the Windows values the rest of the program
// speaks. How they map onto Linux scheduling is documented in Priority.cpp.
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

// Priority of the calling thread. Setting it fails silently when the system refuses
// (an ordinary user may not raise it); the return value tells whether it took.
int GetCurrentThreadPriority();
bool SetCurrentThreadPriority(int priority);

}  // namespace stovix::priority
