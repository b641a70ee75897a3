#include "settings/settings_encoding.h"

#include <optional>
#include <utility>

namespace gyrandel {

namespace {

// Every text of the values in the code page; false when one of them does not fit it.
bool ToCodePage(const SettingsValues& values, const TextCodec& codePage,
                SettingsValues& converted) {
  converted = values;
  const auto convert = [&codePage](std::string& text) {
    CodePageText bytes = codePage.ToCodePage(text);
    if (!bytes.exact) return false;
    text = std::move(bytes.bytes);
    return true;
  };
  for (ExcludedClass& entry : converted.classes) {
    if (!convert(entry.caption)) return false;
  }
  if (!convert(converted.secondsText)) return false;
  for (std::size_t i = 0; i < converted.rules.size(); ++i) {
    WindowRule& rule = converted.rules[i];
    for (std::string WindowRule::*field :
         {&WindowRule::program, &WindowRule::windowClass, &WindowRule::captionPattern}) {
      if (!convert(rule.*field)) return false;
    }
    // In double-byte code pages a second byte can be '|' (0x7C), which would split the field.
    if (RuleValue(rule).has_value() != RuleValue(values.rules[i]).has_value()) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// The UTF-8 text of a file in either Unicode encoding, without its mark; nullopt for a file in
// the code page (which is left to the caller).
std::optional<std::string> UnicodeText(std::string_view fileBytes) {
  if (fileBytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
    return std::string(fileBytes.substr(kUtf8ByteOrderMark.size()));
  if (fileBytes.substr(0, 2) == kUtf16LeByteOrderMark)
    return Utf8FromUtf16(fileBytes.substr(2), false);
  if (fileBytes.substr(0, 2) == kUtf16BeByteOrderMark)
    return Utf8FromUtf16(fileBytes.substr(2), true);
  return std::nullopt;
}

}  // namespace

std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 4);
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

bool SettingsTextComplete(std::string_view fileBytes) {
  const std::optional<std::string> unicode = UnicodeText(fileBytes);
  const std::string_view text = unicode ? std::string_view(*unicode) : fileBytes;
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

std::string EncodeSettingsFile(const SettingsValues& values, const std::string& timestampLine,
                               const TextCodec& codePage) {
  SettingsValues inCodePage;
  if (ToCodePage(values, codePage, inCodePage)) {
    // The time stamp is only a comment: a character the code page lacks does not make the file
    // UTF-8.
    return BuildSettingsText(inCodePage, codePage.ToCodePage(timestampLine).bytes);
  }
  return std::string(kUtf8ByteOrderMark) + BuildSettingsText(values, timestampLine);
}

LoadedSettings DecodeSettingsFile(std::string_view fileBytes, const TextCodec& codePage) {
  if (const std::optional<std::string> unicode = UnicodeText(fileBytes))
    return ParseSettingsText(*unicode);
  LoadedSettings loaded = ParseSettingsText(fileBytes);
  for (ExcludedClass& entry : loaded.classes) entry.caption = codePage.FromCodePage(entry.caption);
  for (WindowRule& rule : loaded.rules) {
    rule.program = codePage.FromCodePage(rule.program);
    rule.windowClass = codePage.FromCodePage(rule.windowClass);
    rule.captionPattern = codePage.FromCodePage(rule.captionPattern);
  }
  return loaded;
}

}  // namespace gyrandel
