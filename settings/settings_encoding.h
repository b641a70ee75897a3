#pragma once
// The bytes of "Gyrandel.ini". The file is in the system code page, as it always was, unless a
// text (a window rule, an excluded class) holds a character the code page cannot represent: then
// the whole file is UTF-8 and begins with a byte-order mark. A reader that knows nothing of this
// still finds every key, as the mark only precedes the comment line.
#include <string>
#include <string_view>

#include "core/text_codec.h"
#include "settings/settings_text.h"

namespace gyrandel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// values and timestampLine in UTF-8, as the program holds every text.
std::string EncodeSettingsFile(const SettingsValues& values, const std::string& timestampLine,
                               const TextCodec& codePage);

// Every text in UTF-8, from whichever of the two encodings the file is in.
LoadedSettings DecodeSettingsFile(std::string_view fileBytes, const TextCodec& codePage);

}  // namespace gyrandel
