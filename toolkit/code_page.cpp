/*
 * Converts between UTF-8, UTF-16 and the system code page, with UTF-16 as the middle step of both
 * codec directions. Each conversion first asks for the length, then allocates and converts.
 */
#include "toolkit/code_page.h"

#include <windows.h>

#include <climits>

namespace gyrandel::toolkit {

namespace {

// The API counts in int, so longer text is refused before the cast could wrap. Empty, too long and
// failed input all give an empty string.
std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  // The length is given explicitly, so no terminator is counted and embedded nulls survive.
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

CodePageText SystemCodePage::ToCodePage(std::string_view utf8) const {
  CodePageText result;
  if (utf8.empty()) return result;
  const std::wstring wide = Widen(CP_UTF8, utf8);
  // Text went in and nothing came out, so the conversion failed and cannot be exact.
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
  // One replaced character is enough to set the flag for the whole text.
  result.exact = usedDefault == FALSE;
  return result;
}

std::string SystemCodePage::FromCodePage(std::string_view codePage) const {
  return Utf8FromWide(Widen(CP_ACP, codePage));
}

}  // namespace gyrandel::toolkit
