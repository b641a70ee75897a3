#pragma once
// The bytes of "Gyrandel.ini". The file is in the system code page, as it always was, unless a
// text (a window rule, an excluded class) holds a character the code page cannot represent: then
// the whole file is UTF-8 and begins with a byte-order mark. A reader that knows nothing of this
// still finds every key, as the mark only precedes the comment line. A file saved elsewhere as
// UTF-16 (little or big endian, with its byte-order mark, as Notepad's "Unicode" writes) is read
// as the text it holds; Save then writes it by the rule above.
#include <string>
#include <string_view>

#include "core/text_codec.h"
#include "settings/settings_text.h"

namespace gyrandel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";

// values and timestampLine in UTF-8, as the program holds every text.
std::string EncodeSettingsFile(const SettingsValues& values, const std::string& timestampLine,
                               const TextCodec& codePage);

// Every text in UTF-8, from whichever of the encodings the file is in.
LoadedSettings DecodeSettingsFile(std::string_view fileBytes, const TextCodec& codePage);

// The text of a UTF-16 file after its byte-order mark, as UTF-8; a lone surrogate or an odd last
// byte becomes U+FFFD.
std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian);

// False when the file's text ends in the middle of a line: a writer has not finished it. An
// empty file and one whose last line has its line end are complete.
bool SettingsTextComplete(std::string_view fileBytes);

}  // namespace gyrandel
