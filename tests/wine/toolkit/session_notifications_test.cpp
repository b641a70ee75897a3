// Session notifications under Wine: no lock can be produced here, so what is checked is that
// asking for them works and does no harm, from the system folder's wtsapi32.dll.
#include "toolkit/session_notifications.h"

#include <gtest/gtest.h>

#include <string>

namespace gyrandel::toolkit {
namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

class SessionNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(SessionNotificationsTest, RegistersOnceAndUnregistersFromTheSystemFolder) {
  {
    SessionNotifications notifications;
    HMODULE loaded = GetModuleHandleW(L"wtsapi32.dll");
    ASSERT_NE(loaded, nullptr) << "wtsapi32.dll was not loaded";
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(loaded, path, MAX_PATH), 0u);
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
    EXPECT_EQ(Lower(path), Lower(std::wstring(folder) + L"\\wtsapi32.dll"));

    EXPECT_FALSE(notifications.Registered());
    ASSERT_TRUE(notifications.Register(window_));
    EXPECT_TRUE(notifications.Registered());
    EXPECT_TRUE(notifications.Register(window_)) << "a second request failed";
    // The session of the tests can be seen: nothing must hold a rotation at start.
    const SessionNotifications::State state = notifications.Current();
    EXPECT_FALSE(state.locked);
    EXPECT_FALSE(state.disconnected);
    notifications.Unregister();
    EXPECT_FALSE(notifications.Registered());
    ASSERT_TRUE(notifications.Register(window_)) << "registering again after the end failed";
  }
  // The destructor unregistered: the window lives on and takes messages as before.
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(PostMessageW(window_, WM_NULL, 0, 0));
}

}  // namespace
}  // namespace gyrandel::toolkit
