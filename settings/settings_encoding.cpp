#include "settings/settings_encoding.h"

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

}  // namespace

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
  if (fileBytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    return ParseSettingsText(fileBytes.substr(kUtf8ByteOrderMark.size()));
  }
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
