#pragma once
// Threads, a lock, a condition variable and a one-shot hand-over for the tests, over the system's
// own calls: the toolchain's thread model has no std::thread, std::mutex or std::future.
// Thread behaves as std::thread does (ending with a thread still joinable ends the program);
// Mutex satisfies Lockable, so std::lock_guard and std::unique_lock work with it.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "toolkit/handles.h"

namespace gyrandel::driver {

class Thread {
 public:
  Thread() = default;
  // Runs job(args...) on a new thread, with copies of the arguments, as std::thread does.
  // Throws std::runtime_error when the system cannot start it.
  template <typename Job, typename... Args>
    requires(!std::same_as<std::remove_cvref_t<Job>, Thread>)
  explicit Thread(Job&& job, Args&&... args) {
    auto run = std::make_unique<std::function<void()>>(
        [job = std::decay_t<Job>(std::forward<Job>(job)),
         ... args = std::decay_t<Args>(std::forward<Args>(args))]() mutable {
          std::invoke(std::move(job), std::move(args)...);
        });
    handle_.reset(CreateThread(nullptr, 0, &Run, run.get(), 0, nullptr));
    if (!handle_) {
      throw std::runtime_error("CreateThread failed: " + std::to_string(GetLastError()));
    }
    run.release();  // the thread has it now
  }
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept {
    if (Joinable()) std::terminate();
    handle_ = std::move(other.handle_);
    return *this;
  }
  ~Thread() {
    if (Joinable()) std::terminate();
  }

  bool Joinable() const { return handle_ != nullptr; }
  // Waits until the thread has ended.
  void Join() {
    WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
  }
  // Lets the thread run on alone.
  void Detach() { handle_.reset(); }

 private:
  // An exception leaving the job ends the program, as it does from a std::thread.
  static DWORD WINAPI Run(void* job) noexcept {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(job));
    (*owned)();
    return 0;
  }

  toolkit::unique_handle handle_;
};

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != FALSE; }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  friend class ConditionVariable;
  SRWLOCK lock_ = SRWLOCK_INIT;
};

class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void notify_one() { WakeConditionVariable(&condition_); }
  void notify_all() { WakeAllConditionVariable(&condition_); }

  // Waits, with the lock let go meanwhile, until done() holds.
  template <typename Done>
  void wait(std::unique_lock<Mutex>& lock, Done done) {
    while (!done()) SleepOn(lock, INFINITE);
  }
  // As wait, for at most `limit`; whether done() holds at the end.
  template <typename Rep, typename Period, typename Done>
  bool wait_for(std::unique_lock<Mutex>& lock, std::chrono::duration<Rep, Period> limit,
                Done done) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::ceil<Clock::duration>(limit);
    while (!done()) {
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      // Below INFINITE, which would wait for ever; the loop waits again for what is left.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      SleepOn(lock, static_cast<DWORD>(std::min<decltype(ms)>(ms, INFINITE - 1)));
    }
    return true;
  }

 private:
  void SleepOn(std::unique_lock<Mutex>& lock, DWORD ms) {
    // Wakes early at times, or times out: the callers look at their condition again either way.
    SleepConditionVariableSRW(&condition_, &lock.mutex()->lock_, ms, 0);
  }

  CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

// A value one thread hands to others once, what std::promise and std::future did for the tests.
template <typename T>
class OneShot {
 public:
  // Only the first value counts.
  // Wakes the waiters while still holding the lock: a waiter may let the object go as soon as
  // it has the value.
  void Set(T value) {
    const std::lock_guard lock(mutex_);
    if (value_) return;
    value_.emplace(std::move(value));
    set_.notify_all();
  }
  // Whether the value came within `limit`.
  template <typename Rep, typename Period>
  bool WaitFor(std::chrono::duration<Rep, Period> limit) {
    std::unique_lock lock(mutex_);
    return set_.wait_for(lock, limit, [this] { return value_.has_value(); });
  }
  // Waits for the value, however long it takes.
  T Get() {
    std::unique_lock lock(mutex_);
    set_.wait(lock, [this] { return value_.has_value(); });
    return *value_;
  }

 private:
  Mutex mutex_;
  ConditionVariable set_;
  std::optional<T> value_;
};

}  // namespace gyrandel::driver
