// The main window with a settings file given at start (as the command line gives it): that file
// is read, watched and saved, and the file beside the program is left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fakes/fake_desktop.h"
#include "tests/wine/toolkit/box_watcher.h"
#include "tests/wine/toolkit/test_form.h"
#include "toolkit/application.h"
#include "platform/module_path.h"
#include "ui/main_form.h"

namespace gyrandel {
namespace {

using namespace std::chrono_literals;
using toolkit::testing::BoxWatcher;
using toolkit::testing::PumpUntil;

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

HWND Child(HWND parent, const char* cls, const std::string& text = "") {
  return toolkit::testing::FindChildWindow(parent, cls, text);
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class MainFormSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { toolkit::testing::InitControls(); }

  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::string(temp) + "gyrandel-given-" + std::to_string(GetCurrentProcessId()) + "-" +
           info->name() + "\\";
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
    given_ = dir_ + "lobby.ini";
    beside_ = platform::ExecutableDirectory() + "Gyrandel.ini";
    ASSERT_FALSE(Exists(beside_)) << "a file beside the test program: " << beside_;
  }

  void TearDown() override {
    form_.reset();
    DeleteFileA(given_.c_str());
    DeleteFileA(beside_.c_str());
    RemoveDirectoryA(dir_.c_str());
  }

  void Start(const std::string& settingsPath) {
    form_ = std::make_unique<TMainForm>(application_, desktop_, nullptr, nullptr,
                                        StartOptions{false, settingsPath});
    form_->RestoreFromTray();
    main_ = form_->Handle();
    HWND selector = Child(main_, UPDOWN_CLASSA);
    seconds_ = reinterpret_cast<HWND>(SendMessageA(selector, UDM_GETBUDDY, 0, 0));
    save_ = Child(main_, "Button", "Save Settings For Next Time");
    ASSERT_NE(seconds_, nullptr);
    ASSERT_NE(save_, nullptr);
  }

  void EnterSeconds(const std::string& text) {
    SetWindowTextA(seconds_, text.c_str());
    SendMessageA(seconds_, WM_CHAR, '\r', 0);
  }

  toolkit::Application application_{"Gyrandel"};
  fakes::FakeDesktop desktop_;
  std::unique_ptr<TMainForm> form_;
  HWND main_ = nullptr;
  HWND seconds_ = nullptr;
  HWND save_ = nullptr;
  std::string dir_;
  std::string given_;
  std::string beside_;
};

TEST_F(MainFormSettingsTest, TheGivenFileIsReadWatchedAndSaved) {
  Put(given_, "classnames=0\r\nseconds=7\r\n");
  Start(given_);
  EXPECT_EQ(TextOf(seconds_), "7");

  Put(given_, "classnames=0\r\nseconds=9\r\n");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(seconds_) == "9"; }, 10s)) << TextOf(seconds_);

  EnterSeconds("6");
  ASSERT_TRUE(IsWindowEnabled(save_));
  PostMessageA(save_, BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(save_); }, 5s)) << "the save failed";
  EXPECT_NE(Contents(given_).find("seconds=6\r\n"), std::string::npos) << Contents(given_);
  EXPECT_FALSE(Exists(beside_)) << "Save wrote beside the program";
}

TEST_F(MainFormSettingsTest, AFailedSaveNamesTheGivenFile) {
  const std::string absent = dir_ + "absent\\lobby.ini";
  Start(absent);
  EnterSeconds("6");
  BoxWatcher boxes(200ms);
  PostMessageA(save_, BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return boxes.BoxesSeen() >= 1; }, 5s));
  boxes.Stop();
  EXPECT_EQ(boxes.LastText().rfind("Error saving " + absent + "\n", 0), 0u) << boxes.LastText();
  EXPECT_TRUE(IsWindowEnabled(save_));
  EXPECT_FALSE(Exists(beside_));
}

}  // namespace
}  // namespace gyrandel
