// The single-instance block: creation, hand-over of the handle, the guard and the block's life.
#include "app/shared_data.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/wine/driver/threads.h"

namespace gyrandel {
namespace {

using toolkit::unique_handle;

// A separate look at the block, as another process would map it.
class BlockProbe {
 public:
  explicit BlockProbe(const std::string& name)
      : mapping_(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())) {
    if (mapping_) view_ = static_cast<unsigned char*>(
        MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, kSharedDataSize));
  }
  ~BlockProbe() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
  }
  bool Open() const { return view_ != nullptr; }
  std::uint32_t Word(std::size_t offset) const {
    std::uint32_t v;
    std::memcpy(&v, view_ + offset, sizeof v);
    return v;
  }
  void SetWord(std::size_t offset, std::uint32_t v) { std::memcpy(view_ + offset, &v, sizeof v); }
  unsigned char* Bytes() { return view_; }

 private:
  unique_handle mapping_;
  unsigned char* view_ = nullptr;
};

// Holds the guard mutex on its own thread, as another copy of the program would.
class GuardHolder {
 public:
  // exitHolding: the thread ends while it still owns the mutex, which abandons it.
  GuardHolder(const std::string& blockName, bool exitHolding)
      : taken_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = driver::Thread([this, name = blockName + "MUTEX", exitHolding] {
      HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
      WaitForSingleObject(mutex, INFINITE);
      SetEvent(taken_.get());
      if (!exitHolding) {
        WaitForSingleObject(release_.get(), INFINITE);
        ReleaseMutex(mutex);
      }
      CloseHandle(mutex);
    });
    WaitForSingleObject(taken_.get(), INFINITE);
    if (exitHolding) thread_.Join();
  }
  ~GuardHolder() { Release(); }
  void Release() {
    SetEvent(release_.get());
    if (thread_.Joinable()) thread_.Join();
  }

 private:
  unique_handle taken_, release_;
  driver::Thread thread_;
};

// Whether another thread gets the guard within the program's own time limit.
bool GuardFreeForOthers(const std::string& blockName) {
  DWORD result = WAIT_FAILED;
  driver::Thread([&] {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, (blockName + "MUTEX").c_str());
    result = WaitForSingleObject(mutex, 500);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
    CloseHandle(mutex);
  }).Join();
  return result == WAIT_OBJECT_0;
}

// Started again as a child with this variable set, the test program only opens the named block and
// exits with the handle it read (or ~0 when it found no block), as a second copy would.
constexpr char kChildBlockVariable[] = "GYRANDEL_TEST_CHILD_BLOCK";
const int childMode = [] {
  char name[128] = {};
  if (GetEnvironmentVariableA(kChildBlockVariable, name, sizeof name) == 0) return 0;
  TSharedData data(name);
  ExitProcess(data.AlreadyExisted() ? data.Handle() : ~0u);
}();

DWORD HandleSeenByAnotherProcess(const std::string& name) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  SetEnvironmentVariableA(kChildBlockVariable, name.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  BOOL started = CreateProcessA(exe, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &child);
  SetEnvironmentVariableA(kChildBlockVariable, nullptr);
  if (!started) return WAIT_FAILED;
  WaitForSingleObject(child.hProcess, 30000);
  DWORD code = WAIT_FAILED;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return code;
}

class SharedDataTest : public ::testing::Test {
 protected:
  // A name of its own per test, so no other copy (or earlier test) shares the block.
  std::string name_ = "GYRANDELTEST" + std::to_string(GetCurrentProcessId()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(SharedDataTest, FirstCopyCreatesSecondSeesPublishedHandle) {
  TSharedData first(name_.c_str());
  EXPECT_FALSE(first.AlreadyExisted());
  EXPECT_EQ(first.Handle(), 0u);

  first.SetMainWindowHandle(1234);
  EXPECT_EQ(first.Handle(), 1234u);
  BlockProbe probe(name_);
  ASSERT_TRUE(probe.Open());
  EXPECT_EQ(probe.Word(0), 1234u);
  EXPECT_EQ(probe.Word(8), 0u) << "the guard word is cleared once published";

  TSharedData second(name_.c_str());
  EXPECT_TRUE(second.AlreadyExisted());
  EXPECT_EQ(second.Handle(), 1234u);
}

TEST_F(SharedDataTest, AnotherProcessSeesTheBlockAndTheHandle) {
  TSharedData first(name_.c_str());
  EXPECT_EQ(HandleSeenByAnotherProcess(name_), 0u);
  first.SetMainWindowHandle(0x00A1B2C3);
  EXPECT_EQ(HandleSeenByAnotherProcess(name_), 0x00A1B2C3u);
}

TEST_F(SharedDataTest, SecondCopyBeforePublishingReadsZero) {
  TSharedData first(name_.c_str());
  TSharedData second(name_.c_str());
  EXPECT_TRUE(second.AlreadyExisted());
  EXPECT_EQ(second.Handle(), 0u);
  first.SetMainWindowHandle(99);
  EXPECT_EQ(second.Handle(), 0u) << "the handle is read once, at construction";
  EXPECT_EQ(second.PublishedHandle(), 99u) << "a waiting copy sees it published";
}

TEST_F(SharedDataTest, ReservedBytesAreNeverTouched) {
  auto data = std::make_unique<TSharedData>(name_.c_str());
  unsigned char before[kSharedDataSize];
  {
    BlockProbe probe(name_);
    ASSERT_TRUE(probe.Open());
    for (std::size_t i = 0; i < kSharedDataSize; ++i) probe.Bytes()[i] = static_cast<unsigned char>(i * 7 + 1);
    probe.SetWord(0, 0);
    probe.SetWord(8, 0);
    std::memcpy(before, probe.Bytes(), sizeof before);
  }
  BlockProbe probe(name_);
  data->SetMainWindowHandle(0x01020304);
  data.reset();  // the probe keeps the block alive

  EXPECT_EQ(probe.Word(0), 0x01020304u);
  EXPECT_EQ(probe.Word(8), 0u);
  EXPECT_EQ(std::memcmp(probe.Bytes() + 4, before + 4, 4), 0) << "offset 4";
  EXPECT_EQ(std::memcmp(probe.Bytes() + 12, before + 12, kSharedDataSize - 12), 0) << "offsets 12..1035";
}

// A guard word left behind by another process is a handle of that process: it must neither skip
// the wait nor be released or closed here.
TEST_F(SharedDataTest, ForeignGuardWordIsNotUsed) {
  TSharedData data(name_.c_str());
  BlockProbe probe(name_);
  ASSERT_TRUE(probe.Open());

  // A live event of this process sits at the value the foreign word names: a copy that trusted
  // the word would close it.
  unique_handle bystander(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  probe.SetWord(8, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(bystander.get())));
  {
    GuardHolder holder(name_, false);
    data.SetMainWindowHandle(555);
    // Asked at once: a freed handle value is soon reused.
    const DWORD bystanderState = WaitForSingleObject(bystander.get(), 0);
    EXPECT_NE(bystanderState, WAIT_FAILED) << "a foreign handle value was closed";
    EXPECT_EQ(probe.Word(0), 0u) << "published without holding the guard";
    EXPECT_EQ(data.Handle(), 0u);
  }
  data.SetMainWindowHandle(555);
  EXPECT_EQ(probe.Word(0), 555u);
  EXPECT_EQ(probe.Word(8), 0u);
  EXPECT_TRUE(GuardFreeForOthers(name_));
}

TEST_F(SharedDataTest, GuardHeldElsewherePublishesNothing) {
  TSharedData data(name_.c_str());
  BlockProbe probe(name_);
  ASSERT_TRUE(probe.Open());
  GuardHolder holder(name_, false);

  data.SetMainWindowHandle(4321);
  EXPECT_EQ(data.Handle(), 0u);
  EXPECT_EQ(probe.Word(0), 0u);
  EXPECT_EQ(probe.Word(8), 0u);

  holder.Release();
  data.SetMainWindowHandle(4321);
  EXPECT_EQ(data.Handle(), 4321u);
  EXPECT_EQ(probe.Word(0), 4321u);
}

TEST_F(SharedDataTest, AbandonedGuardPublishesNothingAndIsGivenBack) {
  TSharedData data(name_.c_str());
  BlockProbe probe(name_);
  ASSERT_TRUE(probe.Open());
  // The holder keeps the mutex object alive past its own thread, as a crashed copy's would.
  unique_handle keep(CreateMutexA(nullptr, FALSE, (name_ + "MUTEX").c_str()));
  GuardHolder holder(name_, true);

  data.SetMainWindowHandle(77);
  EXPECT_EQ(data.Handle(), 0u);
  EXPECT_EQ(probe.Word(0), 0u);
  EXPECT_EQ(probe.Word(8), 0u);
  EXPECT_TRUE(GuardFreeForOthers(name_)) << "the abandoned mutex stayed owned by this thread";

  data.SetMainWindowHandle(77);
  EXPECT_EQ(probe.Word(0), 77u);
}

TEST_F(SharedDataTest, BlockEndsWithItsLastHolder) {
  {
    TSharedData first(name_.c_str());
    first.SetMainWindowHandle(1234);
    TSharedData second(name_.c_str());
    EXPECT_TRUE(second.AlreadyExisted());
  }
  EXPECT_FALSE(BlockProbe(name_).Open());
  EXPECT_TRUE(GuardFreeForOthers(name_));

  TSharedData again(name_.c_str());
  EXPECT_FALSE(again.AlreadyExisted());
  EXPECT_EQ(again.Handle(), 0u);
}

TEST_F(SharedDataTest, BlockNameTakenByAnotherKindOfObjectFails) {
  unique_handle squatter(CreateMutexA(nullptr, FALSE, name_.c_str()));
  ASSERT_TRUE(squatter);
  try {
    TSharedData data(name_.c_str());
    FAIL() << "constructed over a mutex of the same name";
  } catch (const SharedDataTaken& e) {
    EXPECT_EQ(e.Code(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
}  // namespace gyrandel
