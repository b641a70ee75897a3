#include "ui/about_form.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "html/links.h"
#include "res/resource.h"
#include "toolkit/wide_text.h"
#include "platform/detached_thread.h"
#include "platform/module_path.h"
#include "toolkit/shell.h"
#include "toolkit/system_library.h"

namespace gyrandel::ui {

namespace {

constexpr const char* kHelpFileName = "Gyrandel.htm";
constexpr const char* kFallbackBuild = "Build 1.24.08.N";
// The build label's right edge stays at the viewer's right edge whatever its text.
constexpr int kBuildLabelRight = 11 + 543;
// The page keeps this much at least when the window gives up room on a small screen.
constexpr int kViewerMinimumWidth = 300;
constexpr int kViewerMinimumHeight = 120;

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(toolkit::WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

toolkit::unique_hfont ArialBold(int pixelHeight) {
  return toolkit::unique_hfont(CreateFontW(-pixelHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
}

}  // namespace

std::string BuildLabelText(const std::string& modulePath) {
  std::string label;
  // version.dll is no known system DLL: loaded from the system folder, never imported.
  const toolkit::unique_hmodule versionDll = toolkit::LoadSystemLibrary(L"version.dll");
  const HMODULE dll = versionDll.get();
  const auto infoSize =
      toolkit::ProcAddress<decltype(&GetFileVersionInfoSizeW)>(dll, "GetFileVersionInfoSizeW");
  const auto info =
      toolkit::ProcAddress<decltype(&GetFileVersionInfoW)>(dll, "GetFileVersionInfoW");
  const auto queryValue = toolkit::ProcAddress<decltype(&VerQueryValueW)>(dll, "VerQueryValueW");
  if (!infoSize || !info || !queryValue) return kFallbackBuild;
  const std::wstring path = toolkit::WideFromUtf8(modulePath);
  DWORD ignored = 0;
  const DWORD size = infoSize(path.c_str(), &ignored);
  if (size != 0) {
    std::vector<char> block(size);
    if (info(path.c_str(), 0, size, block.data())) {
      void* value = nullptr;
      UINT length = 0;
      if (queryValue(block.data(), L"\\StringFileInfo\\040904E4\\FileVersion", &value, &length) &&
          value) {
        // The length (in characters) may or may not count the terminating zero.
        std::wstring_view text(static_cast<const wchar_t*>(value), length);
        label = "Build " + toolkit::Utf8FromWide(text.substr(0, text.find(L'\0')));
      }
    }
  }
  if (label.empty()) label = kFallbackBuild;
  return label;
}

std::optional<ShellRequest> ShellRequestFor(const std::string& target) {
  switch (html::ShellTargetOf(target)) {
    case html::ShellTarget::Web: return ShellRequest{target, "http"};
    case html::ShellTarget::Mail: return ShellRequest{target, "mailto"};
    case html::ShellTarget::None: break;
  }
  return std::nullopt;
}

void OpenInShell(const ShellRequest& request) {
  // Both are ASCII: the link rules admit nothing else.
  std::wstring url(request.url.begin(), request.url.end());
  std::wstring className(request.className.begin(), request.className.end());
  platform::StartDetachedThread([url = std::move(url), className = std::move(className)] {
    // The shell's handlers may be COM objects; it wants an apartment on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The class decides what opens the address; NOASYNC: this thread ends right after the call.
    info.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = url.c_str();
    info.lpClass = className.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!toolkit::shell::ExecuteEx(&info)) MessageBeep(MB_ICONWARNING);
    if (SUCCEEDED(com)) CoUninitialize();
  });
}

void Picture::Create(toolkit::Form& form, int iconId, int size) {
  CreateControl(form, {.className = WC_STATICA, .style = SS_ICON | SS_REALSIZEIMAGE});
  icon_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId),
                                            IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  if (icon_) SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
}

TAboutForm::TAboutForm(HWND owner) : owner_(owner) {
  CreateForm({.className = "TAboutForm",
              .caption = "About Gyrandel",
              .clientWidth = 567,
              .clientHeight = 330,
              .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
              .exStyle = WS_EX_DLGMODALFRAME,
              .owner = owner});
  Image.Create(*this, IDI_GYRANDEL, Scale(32));
  ProductLabel.Create(*this, "Gyrandel 1.0");
  Viewer.Create(Handle());
  HomeButton.Create(*this, "", IDI_GLYPH_HOME, true);
  BackButton.Create(*this, "", IDI_GLYPH_BACK, true);
  NextButton.Create(*this, "", IDI_GLYPH_NEXT, true);
  BuildLabel.Create(*this, "", toolkit::Label::Align::Right);
  OKButton.Create(*this, "OK");
  SetDefaultButton(OKButton);
  MakeFonts();

  ApplyLayout({
      {&Image, nullptr, 11, 9, 32, 32},
      {&ProductLabel, nullptr, 51, 7, 0, 0},
      {&Viewer, nullptr, 11, 48, 543, 241},
      {&HomeButton, nullptr, 11, 289, 28, 28},
      {&BackButton, nullptr, 40, 289, 28, 28},
      {&NextButton, nullptr, 69, 289, 28, 28},
      {&BuildLabel, nullptr, 483, 289, kBuildLabelRight - 483, 0},
      {&OKButton, nullptr, 246, 297, 75, 25},
  });
  // On a small screen the page gives up room; it wraps and scrolls as ever.
  FollowRightEdge(BuildLabel, RightEdge::Moves);
  FollowRightEdge(OKButton, RightEdge::Centres);
  SetShrinkingRow(Viewer, kViewerMinimumWidth, kViewerMinimumHeight);
  SetHint(HomeButton.Handle(), "Home");
  SetHint(BackButton.Handle(), "Back");
  SetHint(NextButton.Handle(), "Next");

  Viewer.onHotSpotClick = [this](const std::string& src, bool& handled) {
    ViewerHotSpotClick(src, handled);
  };
  Viewer.onHistoryChange = [this] { ViewerHistoryChange(); };
  HomeButton.onClick = [this] { HomeButtonClick(); };
  BackButton.onClick = [this] { BackButtonClick(); };
  NextButton.onClick = [this] { NextButtonClick(); };
  OKButton.onClick = [this] { OKButtonClick(); };
  // Esc comes as IDCANCEL; the history keys work wherever the focus is, as the buttons would.
  OnCommandId(IDCANCEL, [this] { Close(); });
  auto press = [](toolkit::Button& button) {
    return [&button] {
      if (button.Enabled()) button.onClick();
    };
  };
  SetShortcuts({{0, VK_BACK, press(BackButton)},
                {FALT, VK_LEFT, press(BackButton)},
                {FALT, VK_RIGHT, press(NextButton)}});
  FormCreate();
}

void TAboutForm::MakeFonts() {
  productFont_ = ArialBold(Scale(19));
  buildFont_ = ArialBold(MulDiv(8, Dpi(), 72));
  SendMessageW(ProductLabel.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(productFont_.get()), TRUE);
  SendMessageW(BuildLabel.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(buildFont_.get()), TRUE);
}

void TAboutForm::OnDpiChanged() {
  // The form gave every label its own font back; ours are made again at the new size.
  MakeFonts();
  SetWindowPos(ProductLabel.Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBuildLabel();
}

void TAboutForm::FormCreate() {
  const std::string file = platform::ExecutableDirectory() + kHelpFileName;
  if (!FileExists(file) || !Viewer.LoadFromFile(file)) {
    Viewer.LoadFromString(std::string("Help file \"") + kHelpFileName + "\" not found!");
  }
  ShowBuildLabel();
}

void TAboutForm::ShowBuildLabel() {
  BuildLabel.SetText("");
  BuildLabel.SetText(BuildLabelText(platform::ExecutablePath()));
  PlaceBuildLabel();
}

// Sized to its text with the right edge kept, as a right-aligned label that sizes itself.
void TAboutForm::PlaceBuildLabel() {
  const std::wstring text = toolkit::WideFromUtf8(BuildLabel.Text());
  toolkit::WindowDc dc(BuildLabel.Handle());
  toolkit::SelectObjectGuard select(dc.Dc(), buildFont_.get());
  SIZE size{};
  GetTextExtentPoint32W(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Dc(), &metrics);
  const int right = Scale(kBuildLabelRight) - ShrunkAcross();
  const int width = std::max<int>(size.cx, Scale(kBuildLabelRight - 483));
  SetWindowPos(BuildLabel.Handle(), nullptr, right - width, Scale(289) - ShrunkDown(), width,
               metrics.tmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAboutForm::CenterOnOwner() {
  if (!owner_ || !IsWindowVisible(owner_)) {
    CenterOnScreen();
    return;
  }
  RECT owner{}, self{};
  GetWindowRect(owner_, &owner);
  GetWindowRect(Handle(), &self);
  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  int x = owner.left + (owner.right - owner.left - width) / 2;
  int y = owner.top + (owner.bottom - owner.top - height) / 2;
  // Stay on the owner's screen.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    x = std::clamp<int>(x, monitor.rcWork.left, std::max<int>(monitor.rcWork.right - width, monitor.rcWork.left));
    y = std::clamp<int>(y, monitor.rcWork.top, std::max<int>(monitor.rcWork.bottom - height, monitor.rcWork.top));
  }
  SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAboutForm::ShowModal() {
  CenterOnOwner();
  Form::ShowModal();
}

void TAboutForm::FormShow() {
  focus_ = Viewer.Handle();
  SetFocus(Viewer.Handle());
}

void TAboutForm::ViewerHotSpotClick(const std::string& src, bool& handled) {
  // Anything else is the viewer's: it follows local pages and refuses the rest.
  const std::optional<ShellRequest> request = ShellRequestFor(src);
  if (!request) return;
  if (shellOpen) shellOpen(*request);
  handled = true;
}

void TAboutForm::ViewerHistoryChange() {
  const int count = Viewer.HistoryCount();
  const int index = Viewer.HistoryIndex();
  BackButton.SetEnabled(html::BackEnabled(count, index));
  NextButton.SetEnabled(html::NextEnabled(count, index));
}

void TAboutForm::HomeButtonClick() { Viewer.SetPosition(0); }

void TAboutForm::BackButtonClick() { Viewer.SetHistoryIndex(Viewer.HistoryIndex() + 1); }

void TAboutForm::NextButtonClick() { Viewer.SetHistoryIndex(Viewer.HistoryIndex() - 1); }

void TAboutForm::OKButtonClick() { Close(); }

LRESULT TAboutForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) FormShow();
      break;
    case WM_ACTIVATE:
      // Give the focus back to the child that had it, not to the form itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focus_ = focus;
      } else {
        SetFocus(focus_ && IsWindow(focus_) ? focus_ : Viewer.Handle());
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == BuildLabel.Handle()) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(128, 128, 128));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    default:
      break;
  }
  return Form::WndProc(message, wParam, lParam);
}

}  // namespace gyrandel::ui
