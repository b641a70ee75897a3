#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "html/text.h"
#include "res/resource.h"
#include "ui/about_form.h"
#include "platform/settings_file.h"
#include "viewer_host.h"

namespace gyrandel::ui::testing {
namespace {

std::string BesideUs(const char* name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of('\\') + 1) + name;
}

std::string HelpFileBesideUs() { return BesideUs("Gyrandel.htm"); }

std::u16string AllText(const HtmlViewer& viewer) {
  std::u16string all;
  for (const auto& r : viewer.Display().runs) all += r.text;
  return all;
}

class AboutForm : public ::testing::Test {
 protected:
  void UseHelpFile(bool present) {
    DeleteFileA(HelpFileBesideUs().c_str());
    if (present) {
      ASSERT_TRUE(CopyFileA(BesideUs("help-source.htm").c_str(), HelpFileBesideUs().c_str(), FALSE));
    }
  }
  void TearDown() override { DeleteFileA(HelpFileBesideUs().c_str()); }
};

TEST_F(AboutForm, WindowClassCaptionAndClientSize) {
  UseHelpFile(false);
  TAboutForm form(nullptr);
  char name[64];
  GetClassNameA(form.Handle(), name, sizeof name);
  EXPECT_STREQ(name, "TAboutForm");
  char caption[64];
  GetWindowTextA(form.Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "About Gyrandel");
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, form.Scale(567));
  EXPECT_EQ(client.bottom, form.Scale(330));
  EXPECT_EQ(form.ProductLabel.Text(), "Gyrandel 1.0");
  EXPECT_EQ(form.OKButton.Text(), "OK");
  EXPECT_FALSE(form.IsShowing());
}

TEST_F(AboutForm, MissingHelpFileShowsTheOneLineMessage) {
  UseHelpFile(false);
  TAboutForm form(nullptr);
  EXPECT_EQ(AllText(form.Viewer), u"Help file \"Gyrandel.htm\" not found!");
  EXPECT_EQ(form.Viewer.HistoryCount(), 1);
  EXPECT_FALSE(form.BackButton.Enabled());
  EXPECT_FALSE(form.NextButton.Enabled());
}

TEST_F(AboutForm, BuildLabelReadsTheFileVersion) {
  UseHelpFile(false);
  TAboutForm form(nullptr);
  EXPECT_EQ(form.BuildLabel.Text(), std::string("Build ") + GYRANDEL_VERSION_TEXT);
  // Sized to its text, right edge on the viewer's.
  RECT label, viewer;
  GetWindowRect(form.BuildLabel.Handle(), &label);
  GetWindowRect(form.Viewer.Handle(), &viewer);
  EXPECT_EQ(label.right, viewer.right);
}

TEST_F(AboutForm, HelpFileLoadsAndEveryContentsLinkHasItsAnchor) {
  UseHelpFile(true);
  TAboutForm form(nullptr);
  EXPECT_EQ(form.Viewer.Title(), u"Gyrandel Help");
  EXPECT_EQ(form.Viewer.CurrentFile(), HelpFileBesideUs());
  int local = 0;
  for (const auto& href : form.Viewer.Display().links) {
    ASSERT_EQ(href[0], u'#');
    EXPECT_TRUE(form.Viewer.Display().AnchorY(href.substr(1))) << html::ToUtf8(href);
    ++local;
  }
  EXPECT_GE(local, 8);
}

struct HotSpotCase {
  const char* src;
  const char* className;  // nullptr: not for the shell
};

// What reaches the shell is exactly the address, with the class that opens it as a URL; anything
// else is left to the viewer, which refuses it (nothing of it is a page in the help folder).
TEST_F(AboutForm, OnlyWellFormedWebAndMailAddressesGoToTheShell) {
  UseHelpFile(true);
  TAboutForm form(nullptr);
  std::vector<ShellRequest> opened;
  form.shellOpen = [&](const ShellRequest& request) { opened.push_back(request); };
  const HotSpotCase cases[] = {{"http://example.com/", "http"},
                               {"https://example.com/path?q=1#top", "http"},
                               {"mailto:help@example.com", "mailto"},
                               {"mailto:help@example.com?subject=Gyrandel", "mailto"},
                               {"HTTP://example.com/", nullptr},
                               {"http://..\\x.exe", nullptr},
                               {"http://host/..\\..\\cmd.exe", nullptr},
                               {"http://a/%2e%2e/", nullptr},
                               {"http://a/b\r\nc", nullptr},
                               {"mailto:", nullptr},
                               {"mailto:a@b\\x.exe", nullptr},
                               {"ftp://example.com/", nullptr},
                               {"x.bat", nullptr},
                               {"#options", nullptr}};
  for (const auto& c : cases) {
    opened.clear();
    bool handled = false;
    form.ViewerHotSpotClick(c.src, handled);
    EXPECT_EQ(handled, c.className != nullptr) << c.src;
    if (c.className == nullptr) {
      EXPECT_TRUE(opened.empty()) << c.src;
      continue;
    }
    ASSERT_EQ(opened.size(), 1u) << c.src;
    EXPECT_EQ(opened[0].url, c.src);
    EXPECT_EQ(opened[0].className, c.className) << c.src;
  }
  // Through the viewer: a web link leaves the history alone, a refused one too.
  opened.clear();
  form.Viewer.FollowLink("https://example.com/");
  form.Viewer.FollowLink("http://..\\x.exe");
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(form.Viewer.HistoryCount(), 1);
  EXPECT_EQ(form.Viewer.CurrentFile(), HelpFileBesideUs());
}

// The help's example of the settings file starts with a comment line in the form the program
// writes: compared with the current time's line, digits and letters aside.
TEST_F(AboutForm, TheHelpsSettingsExampleHasTheTimestampTheProgramWrites) {
  const std::string help = [] {
    std::ifstream in(BesideUs("help-source.htm"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const std::string marker = "#Gyrandel Settings From ";
  const size_t at = help.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string example = help.substr(at, help.find_first_of("\r\n", at) - at);
  auto shape = [](const std::string& line) {
    std::string out;
    for (char c : line) {
      const char kind = std::isdigit(static_cast<unsigned char>(c)) ? '9'
                        : std::isalpha(static_cast<unsigned char>(c)) ? 'A'
                                                                        : c;
      if (out.empty() || kind != out.back() || (kind != '9' && kind != 'A')) out.push_back(kind);
    }
    return out;
  };
  EXPECT_EQ(shape(example), shape(marker + SettingsTimestamp()))
      << example << " | " << marker + SettingsTimestamp();
}

TEST_F(AboutForm, BackAndNextFollowTheHistory) {
  UseHelpFile(true);
  TAboutForm form(nullptr);
  form.Viewer.FollowLink("#options");
  form.Viewer.FollowLink("#tray");
  ASSERT_EQ(form.Viewer.HistoryCount(), 3);
  const int tray = form.Viewer.Position();
  struct Case {
    int index;
    bool back, next;
  };
  // Index 0 is the newest: Back goes to larger indexes.
  for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}}) {
    form.Viewer.SetHistoryIndex(c.index);
    EXPECT_EQ(form.BackButton.Enabled(), c.back) << c.index;
    EXPECT_EQ(form.NextButton.Enabled(), c.next) << c.index;
  }
  // At index 2 (the oldest), Back has nowhere to go; Next walks forward again.
  EXPECT_EQ(form.Viewer.Position(), 0);
  SendMessageA(form.BackButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form.Viewer.HistoryIndex(), 2);
  form.BackButton.SetEnabled(true);
  SendMessageA(form.BackButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form.Viewer.HistoryIndex(), 2);
  SendMessageA(form.NextButton.Handle(), BM_CLICK, 0, 0);
  SendMessageA(form.NextButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form.Viewer.HistoryIndex(), 0);
  EXPECT_EQ(form.Viewer.Position(), tray);
  // Home: back to the top of this document; the history stays.
  SendMessageA(form.HomeButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form.Viewer.Position(), 0);
  EXPECT_EQ(form.Viewer.HistoryCount(), 3);
  EXPECT_EQ(form.Viewer.HistoryIndex(), 0);
}

TAboutForm* shown = nullptr;

// Once the window shows: check it, then press OK.
void CALLBACK CheckAndPressOk(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EXPECT_TRUE(shown->IsShowing());
  EXPECT_FALSE(IsWindowEnabled(GetWindow(shown->Handle(), GW_OWNER)));
  EXPECT_EQ(GetFocus(), shown->Viewer.Handle());
  PostMessageA(shown->OKButton.Handle(), BM_CLICK, 0, 0);
}

TEST_F(AboutForm, ShownModallyClosedByOkAndKept) {
  UseHelpFile(true);
  ViewerHost owner;  // stands in for the main window
  TAboutForm form(owner.Handle());
  form.Viewer.FollowLink("#settings");
  const int position = form.Viewer.Position();
  for (int round = 0; round < 2; ++round) {
    shown = &form;
    SetTimer(nullptr, 0, 200, CheckAndPressOk);
    form.ShowModal();
    EXPECT_FALSE(form.IsShowing());
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_EQ(form.Viewer.HistoryCount(), 2);
    EXPECT_EQ(form.Viewer.Position(), position);
  }
}

}  // namespace
}  // namespace gyrandel::ui::testing
