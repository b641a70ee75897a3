#pragma once
// The bytes of "Gyrandel.ini". The file is in the system code page, as it always was, unless a
// window rule holds a character the code page cannot represent: then the whole file is UTF-8 and
// begins with a byte-order mark. A reader that knows nothing of this still finds every key, as
// the mark only precedes the comment line.
#include <string>
#include <string_view>

#include "core/text_codec.h"
#include "settings/settings_text.h"

namespace gyrandel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// values as the program holds them: rule texts in UTF-8, the rest (and timestampLine) in the
// code page.
std::string EncodeSettingsFile(const SettingsValues& values, const std::string& timestampLine,
                               const TextCodec& codePage);

// The same split on reading: rules in UTF-8, class captions in the code page (a character it
// lacks becomes the code page's default one).
LoadedSettings DecodeSettingsFile(std::string_view fileBytes, const TextCodec& codePage);

}  // namespace gyrandel
