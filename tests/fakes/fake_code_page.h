#pragma once
// A code page for tests: Latin-1, where every byte is the character of the same number, so
// U+0000..U+00FF fit and nothing else does ('?' stands in, as the system's default character).
#include <string>
#include <string_view>

#include "core/text_codec.h"

namespace gyrandel::fakes {

class Latin1CodePage final : public TextCodec {
 public:
  CodePageText ToCodePage(std::string_view utf8) const override {
    CodePageText out;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (i + length > utf8.size()) length = utf8.size() - i;
      unsigned value = lead;
      if (length == 2)
        value = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      if (length > 2 || value > 0xFF) {
        out.bytes += '?';
        out.exact = false;
      } else {
        out.bytes += static_cast<char>(value);
      }
      i += length;
    }
    return out;
  }

  std::string FromCodePage(std::string_view codePage) const override {
    std::string utf8;
    for (const char c : codePage) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        utf8 += c;
      } else {
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return utf8;
  }
};

}  // namespace gyrandel::fakes
