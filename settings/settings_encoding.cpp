#include "settings/settings_encoding.h"

#include <utility>

namespace gyrandel {

namespace {

// The rule's texts in the code page; false when one of them does not fit it.
bool RuleToCodePage(const WindowRule& rule, const TextCodec& codePage, WindowRule& converted) {
  converted = rule;
  for (std::string WindowRule::*field :
       {&WindowRule::program, &WindowRule::windowClass, &WindowRule::captionPattern}) {
    CodePageText text = codePage.ToCodePage(rule.*field);
    if (!text.exact) return false;
    converted.*field = std::move(text.bytes);
  }
  // In double-byte code pages a second byte can be '|' (0x7C), which would split the field.
  return RuleValue(converted).has_value() == RuleValue(rule).has_value();
}

}  // namespace

std::string EncodeSettingsFile(const SettingsValues& values, const std::string& timestampLine,
                               const TextCodec& codePage) {
  SettingsValues inCodePage = values;
  bool fits = true;
  for (std::size_t i = 0; i < values.rules.size() && fits; ++i) {
    fits = RuleToCodePage(values.rules[i], codePage, inCodePage.rules[i]);
  }
  if (fits) return BuildSettingsText(inCodePage, timestampLine);

  SettingsValues inUtf8 = values;
  for (ExcludedClass& entry : inUtf8.classes) entry.caption = codePage.FromCodePage(entry.caption);
  inUtf8.secondsText = codePage.FromCodePage(values.secondsText);
  return std::string(kUtf8ByteOrderMark) +
         BuildSettingsText(inUtf8, codePage.FromCodePage(timestampLine));
}

LoadedSettings DecodeSettingsFile(std::string_view fileBytes, const TextCodec& codePage) {
  if (fileBytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    LoadedSettings loaded = ParseSettingsText(fileBytes.substr(kUtf8ByteOrderMark.size()));
    for (ExcludedClass& entry : loaded.classes) {
      entry.caption = codePage.ToCodePage(entry.caption).bytes;
    }
    return loaded;
  }
  LoadedSettings loaded = ParseSettingsText(fileBytes);
  for (WindowRule& rule : loaded.rules) {
    rule.program = codePage.FromCodePage(rule.program);
    rule.windowClass = codePage.FromCodePage(rule.windowClass);
    rule.captionPattern = codePage.FromCodePage(rule.captionPattern);
  }
  return loaded;
}

}  // namespace gyrandel
