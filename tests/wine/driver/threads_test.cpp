// The tests' own threads and locks: the waits the other tests build on end when they should and
// not before, and a lock keeps out the other thread.
#include "tests/wine/driver/threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace gyrandel::driver {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(ThreadsTest, AThreadRunsOnCopiesOfItsArgumentsUntilJoined) {
  std::string seen;
  Thread worker(
      [&seen](std::string text, int times) {
        Sleep(50);
        for (int i = 0; i < times; ++i) seen += text;
      },
      std::string("ab"), 3);
  EXPECT_TRUE(worker.Joinable());
  Thread moved = std::move(worker);
  EXPECT_FALSE(worker.Joinable());
  moved.Join();
  EXPECT_FALSE(moved.Joinable());
  EXPECT_EQ(seen, "ababab");

  const toolkit::unique_handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Thread alone([event = done.get()] {
    Sleep(50);
    SetEvent(event);
  });
  alone.Detach();
  EXPECT_FALSE(alone.Joinable());
  EXPECT_EQ(WaitForSingleObject(done.get(), 10000), WAIT_OBJECT_0) << "a detached thread runs on";
}

TEST(ThreadsTest, AOneShotWaitsForItsValueAndKeepsTheFirst) {
  OneShot<int> value;
  const auto start = Clock::now();
  EXPECT_FALSE(value.WaitFor(100ms));
  EXPECT_GE(Clock::now() - start, 100ms) << "gave up before the limit";

  Thread setter([&value] {
    Sleep(100);
    value.Set(1);
    value.Set(2);
  });
  EXPECT_TRUE(value.WaitFor(30s));
  EXPECT_EQ(value.Get(), 1);
  setter.Join();
  EXPECT_EQ(value.Get(), 1) << "a later value replaced the first";

  OneShot<int> later;
  Thread late([&later] {
    Sleep(100);
    later.Set(7);
  });
  EXPECT_EQ(later.Get(), 7) << "Get waits for the value";
  late.Join();
}

TEST(ThreadsTest, TheLockKeepsOutOtherThreadsAndAWaitWakesOnNotify) {
  Mutex mutex;
  int count = 0;
  // Each step reads, gives the processor away, and writes back: unguarded, steps get lost.
  auto add = [&] {
    for (int i = 0; i < 2000; ++i) {
      const std::lock_guard lock(mutex);
      const int was = count;
      SwitchToThread();
      count = was + 1;
    }
  };
  Thread one(add), two(add);
  one.Join();
  two.Join();
  EXPECT_EQ(count, 4000);

  const toolkit::unique_handle taken(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const toolkit::unique_handle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Thread holder([&] {
    const std::lock_guard lock(mutex);
    SetEvent(taken.get());
    WaitForSingleObject(release.get(), INFINITE);
  });
  ASSERT_EQ(WaitForSingleObject(taken.get(), 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(mutex.try_lock()) << "taken while another thread held it";
  SetEvent(release.get());
  holder.Join();
  ASSERT_TRUE(mutex.try_lock());
  mutex.unlock();

  ConditionVariable changed;
  bool ready = false;
  Thread waiter([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return ready; });
  });
  Sleep(50);
  {
    const std::lock_guard lock(mutex);
    ready = true;
  }
  changed.notify_all();
  waiter.Join();  // a notify that did not wake it would hang here, until the test's time limit

  std::unique_lock lock(mutex);
  const auto start = Clock::now();
  EXPECT_FALSE(changed.wait_for(lock, 100ms, [] { return false; }));
  EXPECT_GE(Clock::now() - start, 100ms) << "gave up before the limit";
}

}  // namespace
}  // namespace gyrandel::driver
