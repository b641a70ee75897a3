#pragma once
// UAbout: the help window. It shows Gyrandel.htm from the program's folder in the HTML viewer,
// with Home, Back and Next, and the build number from the executable's version resource. It is
// created on first use, shown modally, and kept (hidden) between openings. Keys: Esc closes it,
// Alt+Left and Backspace go Back, Alt+Right goes Next.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/handles.h"
#include "ui/html_viewer.h"

namespace gyrandel::ui {

// "Build " + the FileVersion of the 040904E4 string table of the module at path, or
// "Build 1.24.08.N" when there is none.
std::string BuildLabelText(const std::string& modulePath);

// What a web or mail link hands to the shell: the address, opened as a URL of a class, never as
// a file.
struct ShellRequest {
  std::string url;
  std::string className;  // "http" for web links (https ones too), "mailto" for mail links
};

// The request for a link target, or nothing when the target is not a well-formed web or mail
// address (html/links.h).
std::optional<ShellRequest> ShellRequestFor(const std::string& target);

// ShellExecuteExW on a thread of its own, as the shell may wait on the network or on the program
// that handles the class. A failure only beeps.
void OpenInShell(const ShellRequest& request);

// The 32 x 32 program icon.
class Picture final : public toolkit::Control {
 public:
  void Create(toolkit::Form& form, int iconId, int size);

 private:
  toolkit::unique_hicon icon_;
};

class TAboutForm final : public toolkit::Form {
 public:
  // Creates the window (hidden), owned by the main window.
  explicit TAboutForm(HWND owner);

  void ShowModal();
  bool IsShowing() const { return Visible(); }

  // How web and mail links reach the shell; tests replace it.
  std::function<void(const ShellRequest& request)> shellOpen = OpenInShell;

  HtmlViewer Viewer;
  Picture Image;
  toolkit::Label ProductLabel;
  toolkit::Button HomeButton;
  toolkit::Button BackButton;
  toolkit::Button NextButton;
  toolkit::Label BuildLabel;
  toolkit::Button OKButton;

  void FormCreate();
  void FormShow();
  void ShowBuildLabel();
  void ViewerHotSpotClick(const std::string& src, bool& handled);
  void ViewerHistoryChange();
  void HomeButtonClick();
  void BackButtonClick();
  void NextButtonClick();
  void OKButtonClick();

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDpiChanged() override;

 private:
  void MakeFonts();
  void PlaceBuildLabel();
  void CenterOnOwner();

  HWND owner_;
  HWND focus_ = nullptr;  // the child that had the focus when the window was deactivated
  toolkit::unique_hfont productFont_;
  toolkit::unique_hfont buildFont_;
};

}  // namespace gyrandel::ui
