#pragma once
// The system code page (CP_ACP) as the portable code's text codec.
#include "core/text_codec.h"

#include <string>
#include <string_view>

namespace gyrandel {

class SystemCodePage final : public TextCodec {
 public:
  // Characters the code page lacks become its default character and make the result inexact;
  // no "best fit" look-alike (é as e) is taken for an exact one.
  CodePageText ToCodePage(std::string_view utf8) const override;
  std::string FromCodePage(std::string_view codePage) const override;
};

}  // namespace gyrandel
