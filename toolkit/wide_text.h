#pragma once
// Text inside the program is UTF-8; the W functions take and give UTF-16. These are the one
// conversion between the two.
#include <string>
#include <string_view>

namespace gyrandel::toolkit {

// Invalid UTF-8 gives what the system makes of it (U+FFFD).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// Text in the Windows code page `codePage` (CP_ACP, CP_UTF8, ...) as UTF-16.
std::wstring WideFromCodePage(unsigned codePage, std::string_view text);

}  // namespace gyrandel::toolkit
