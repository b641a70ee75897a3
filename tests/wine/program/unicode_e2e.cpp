// Texts the ANSI code page cannot hold, end to end: a caption of another program in the rotation
// list exactly as the window has it, and the program run from a folder whose name has such
// characters, saving its settings there and reading them back.
#include <gtest/gtest.h>

#include "tests/wine/driver/wide_text.h"
#include "tests/wine/program/e2e.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

// "Überwachung — 監視 ✓ Café": Latin-1, a dash of Windows-1252, CJK, a symbol outside both.
const std::string kCaption =
    "\xC3\x9C" "berwachung \xE2\x80\x94 \xE7\x9B\xA3\xE8\xA6\x96 \xE2\x9C\x93 Caf\xC3\xA9";
// "Prüfung 監視"
const std::string kFolderName = "Pr\xC3\xBC" "fung \xE7\x9B\xA3\xE8\xA6\x96";
const std::string kWideClass = "GyrWide\xE7\x9B\xA3";
constexpr const char* kSave = "Save Settings For Next Time";

// The rotation list's row of `window`: {class, title} read with the W message; empty if none.
std::vector<std::string> WideRow(HWND list, HWND window) {
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (WideListText(list, i, 1) == HandleText(window))
      return {WideListText(list, i, 2), WideListText(list, i, 3)};
  }
  return {};
}

TEST(UnicodeE2E, ACaptionBeyondTheCodePageIsListedAsTheWindowHasIt) {
  WideCaptionWindow helper(kWideClass, kCaption);
  ASSERT_NE(helper.Handle(), nullptr);
  ASSERT_EQ(WideWindowText(helper.Handle()), kCaption) << "the helper's own caption";
  Gyrandel g;
  ASSERT_TRUE(g.WaitListed({helper.Handle()}));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(WideRow(list->Handle(), helper.Handle()),
            (std::vector<std::string>{kWideClass, kCaption}));

  // A new caption reaches the row as it stands too.
  const std::string renamed = kCaption + " \xE2\x80\x94 2";
  SetWideText(helper.Handle(), renamed);
  EXPECT_TRUE(WaitFor([&] {
    const auto row = WideRow(list->Handle(), helper.Handle());
    return row.size() == 2 && row[1] == renamed;
  }, 10s));
}

TEST(UnicodeE2E, RunsFromAFolderTheCodePageCannotNameAndKeepsItsSettingsThere) {
  GyrandelInWideFolder g(kFolderName);
  ASSERT_FALSE(g.Folder().empty()) << "no folder with a copy of the program";
  ASSERT_EQ(g.Start(), 0u);
  HWND main = WaitTopLevel(g.Pid(), "TMainForm", "Gyrandel", true, 10s);
  ASSERT_NE(main, nullptr) << "no main window";

  // An excluded class whose name the code page cannot hold makes the saved file UTF-8.
  HWND seconds = reinterpret_cast<HWND>(
      SendMessageW(Descendants(main, UPDOWN_CLASSA).at(0), UDM_GETBUDDY, 0, 0));
  HWND edit = nullptr;
  for (HWND e : Descendants(main, "Edit")) {
    if (e != seconds) edit = e;
  }
  ASSERT_NE(edit, nullptr);
  SetWideText(edit, kWideClass);
  TypeChars(edit, "\r");
  HWND save = FindDescendant(main, "Button", kSave);
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "the new entry enabled Save";
  Click(save);
  std::optional<std::string> saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = g.ReadFolderFile(L"Gyrandel.ini");
    return saved && saved->find("classname2=") != std::string::npos;
  })) << "no settings file in the folder";
  EXPECT_EQ(saved->substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(saved->find("classname2=" + kWideClass + ",X\r\n"), std::string::npos) << *saved;

  // The next start reads the entry back from there.
  g.Stop();
  ASSERT_EQ(g.Start(), 0u);
  main = WaitTopLevel(g.Pid(), "TMainForm", "Gyrandel", true, 10s);
  ASSERT_NE(main, nullptr) << "no main window at the second start";
  const auto lists = Descendants(main, "SysListView32");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_TRUE(WaitFor([&] { return WideListText(lists[1], 2, 0) == kWideClass; }));
}

}  // namespace
}  // namespace gyrandel::driver
