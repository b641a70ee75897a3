#pragma once
// Conversion between UTF-8 and the system code page. The portable code keeps rule texts in UTF-8
// while window texts and the settings file are in the code page; the Win32 build implements this
// over WideCharToMultiByte / MultiByteToWideChar, the tests with a fake code page.
#include <string>
#include <string_view>

namespace gyrandel {

struct CodePageText {
  std::string bytes;
  // False when some character has no form in the code page and was replaced by its default one.
  bool exact = true;
};

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  virtual CodePageText ToCodePage(std::string_view utf8) const = 0;
  virtual std::string FromCodePage(std::string_view codePage) const = 0;
};

}  // namespace gyrandel
