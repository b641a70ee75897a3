#include "toolkit/mnemonics.h"

#include <cctype>

#include "toolkit/controls.h"

namespace gyrandel::toolkit {

char MnemonicOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

bool FocusByLabelMnemonic(HWND form, char key) {
  key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0) continue;
    if (GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX) continue;
    if (!IsWindowVisible(child) || MnemonicOf(WindowText(child)) != key) continue;
    HWND next = GetNextDlgTabItem(form, child, FALSE);
    if (!next) return false;
    SendMessageW(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return true;
  }
  return false;
}

}  // namespace gyrandel::toolkit
