#include "desktop/system_code_page.h"

#include <windows.h>

#include "toolkit/wide_text.h"

namespace gyrandel {

using toolkit::Utf8FromWide;
using toolkit::WideFromCodePage;

CodePageText SystemCodePage::ToCodePage(std::string_view utf8) const {
  CodePageText result;
  if (utf8.empty()) return result;
  const std::wstring wide = WideFromCodePage(CP_UTF8, utf8);
  if (wide.empty()) {
    result.exact = false;
    return result;
  }
  const int length = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, &usedDefault);
  if (needed <= 0) {
    result.exact = false;
    return result;
  }
  result.bytes.assign(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, result.bytes.data(),
                      needed, nullptr, &usedDefault);
  result.exact = usedDefault == FALSE;
  return result;
}

std::string SystemCodePage::FromCodePage(std::string_view codePage) const {
  return Utf8FromWide(WideFromCodePage(CP_ACP, codePage));
}

}  // namespace gyrandel
