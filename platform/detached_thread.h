#pragma once
// A thread that runs one job and ends, with nobody waiting for it. A thread of the system's own
// rather than a std::thread: the standard one brings the runtime's thread machinery into the exe.

#include <functional>

namespace gyrandel::platform {

// Throws SystemFailure when the system cannot start the thread.
void StartDetachedThread(std::function<void()> job);

}  // namespace gyrandel::platform
