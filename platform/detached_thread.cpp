#include "platform/detached_thread.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "toolkit/handles.h"
#include "toolkit/system_failure.h"

namespace gyrandel::platform {

using toolkit::SystemFailure;
using toolkit::unique_handle;

namespace {

using Job = std::function<void()>;

DWORD WINAPI RunJob(void* job) {
  const std::unique_ptr<Job> owned(static_cast<Job*>(job));
  (*owned)();
  return 0;
}

}  // namespace

void StartDetachedThread(Job job) {
  auto owned = std::make_unique<Job>(std::move(job));
  const unique_handle thread(CreateThread(nullptr, 0, RunJob, owned.get(), 0, nullptr));
  if (!thread) {
    throw SystemFailure(GetLastError(), "CreateThread");
  }
  // The thread has it now.
  owned.release();
}

}  // namespace gyrandel::platform
