#pragma once
// Turning the bytes of a page into UTF-16 text: the page's 8-bit code page or UTF-8, and the
// character references (&amp; &#233; &#x20AC;). Text inside the engine is UTF-16 so that a
// numeric reference beyond the code page still shows its character.
#include <array>
#include <string>
#include <string_view>

namespace gyrandel::html {

// A single-byte code page: the UTF-16 unit of every byte. The Windows side fills it from the
// system's ANSI code page; Windows1252() is the default elsewhere.
struct CodePage {
  std::array<char16_t, 256> units{};
};
const CodePage& Windows1252();

enum class Charset { CodePage, Utf8 };

// Decodes bytes to UTF-16 without touching '&'. Invalid UTF-8 becomes U+FFFD.
std::u16string DecodeBytes(std::string_view bytes, Charset charset, const CodePage& codePage);

// Replaces character references in text. Unknown names stay as written; numeric references
// outside Unicode, surrogates and NUL become U+FFFD; 128..159 are read as Windows-1252, as
// browsers do.
std::u16string DecodeEntities(std::u16string_view text);

// Appends the UTF-16 form of a code point.
void AppendCodePoint(std::u16string& out, char32_t codePoint);

std::string ToUtf8(std::u16string_view text);
// Each byte as the unit of the same value (Latin-1).
std::u16string FromAscii(std::string_view text);

}  // namespace gyrandel::html
