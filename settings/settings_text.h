#pragma once
// The text of the settings file "Gyrandel.ini": building it for Save and reading it back by key.
// Texts are in the file's own encoding (settings_encoding.h converts to and from UTF-8). Nothing
// here touches the file system.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/window_rules.h"

namespace gyrandel {

// "classnames" comes from a file anyone can edit: a corrupted or hostile count must not make
// start-up add millions of empty rows. Counts above this read as this many.
inline constexpr int kMaxExcludedClasses = 4096;

// The same bound for "rules".
inline constexpr int kMaxWindowRules = 4096;

// The seconds a file without a usable "seconds" line gives.
inline constexpr int kSecondsWhenNotStored = 5;

struct ExcludedClass {
  std::string caption;
  bool checked = false;

  friend bool operator==(const ExcludedClass&, const ExcludedClass&) = default;
};

// What Save writes: the excluded class rows in list order, the option and the seconds field's
// text as displayed (possibly empty), the window rules in list order and their option.
struct SettingsValues {
  std::vector<ExcludedClass> classes;
  bool excludeMinimized = true;
  std::string secondsText;
  std::vector<WindowRule> rules{};
  bool rememberMarks = false;
  bool keepLog = false;
  // Seconds without input after which a rotation held while the computer is in use goes on;
  // 0: the rotation is never held for use.
  int pauseOnUseSeconds = 0;
  bool keepDisplayOn = false;
  bool includeNewWindows = true;
  bool perMonitor = false;
  // The rotation's opening hours as typed (core/opening_hours.h); empty or blank: always.
  std::string hours{};
};

// The lines in file order, each ended by CR LF: the comment "#Gyrandel Settings From " +
// timestampLine, "classnames=N", "classname<i>=caption" (+ ",X" when checked), "excludeminimized=
// yes|no", "seconds=<text>". Captions are written unchanged, commas included.
// Then, only when there are rules: "rules=N", "rule<K>=" + RuleValue, and "rememberedrules=" +
// the K of the remembered ones, comma-separated, when there are any; and "remembermarks=yes"
// when that option is on; "log=yes" when "Keep A Log" is on; "pauseonuse=<seconds>" when that is
// on and "keepdisplayon=yes" when that is; "includenewwindows=no" when that option is off,
// "permonitor=yes" when it is on, and "hours=<text>" when the hours are not blank. After each
// rule line, only for what the rule has: "rule<K>.hours=<text>", "rule<K>.show=maximized|fill" and
// "rule<K>.monitor=<N>", with the K its rule line has. Without rules and these options the text is
// exactly the one above.
// A rule that cannot be read back as itself (see RuleValue) is left out, and hours that hold a line
// break (they could not be read back, nor be valid) are not written.
std::string BuildSettingsText(const SettingsValues& values, const std::string& timestampLine);

struct LoadedSettings {
  bool excludeMinimized = false;
  int seconds = kSecondsWhenNotStored;
  std::vector<ExcludedClass> classes;
  std::vector<WindowRule> rules{};
  bool rememberMarks = false;
  bool keepLog = false;  // "log=yes", exactly
  // "pauseonuse": 1..3600 in digits; anything else reads as 0 (off).
  int pauseOnUseSeconds = 0;
  bool keepDisplayOn = false;
  bool includeNewWindows = true;  // "includenewwindows=no", exactly, turns it off
  bool perMonitor = false;        // "permonitor=yes", exactly
  // "hours" as the file has it, and why it is ignored (the rotation then always goes on) when it
  // cannot be read; empty when it can. A rule's hours are kept in the rule the same way.
  std::string hours{};
  std::string hoursIgnored{};
};

LoadedSettings ParseSettingsText(std::string_view fileText);

// "<seconds>|<check mark Y or N>|<program>|<class>|<caption pattern>", seconds and mark empty
// when the rule has none. nullopt when the rule cannot be written so that it reads back as
// itself: invalid seconds, or a '|', CR or LF in the program or class. A CR or LF in the caption
// pattern (window captions can hold them) is written as '?', which still matches it, so no caption
// can start a line of its own.
std::optional<std::string> RuleValue(const WindowRule& rule);

// The value of a "rule<K>" line; nullopt when it is malformed: fewer than five fields, seconds
// other than empty or a whole number 1..3600 written in digits, a mark other than "Y", "N" or
// empty. The caption pattern is the rest of the line and may hold '|'. remembered is false.
std::optional<WindowRule> ParseRuleValue(std::string_view value);

// Lines ended by CR, LF or CR LF; a last line without an ending counts, an ending at the very
// end adds no empty line.
std::vector<std::string_view> SplitSettingsLines(std::string_view fileText);

// A whole decimal integer: an optional '+' or '-' and at least one digit 0-9, nothing else (no
// blanks, no '$' hex), within 32 bits. Anything else is not a number.
std::optional<int> ParseDecimalInteger(std::string_view text);

// Key lookup over the lines of one file. The value of a key is what follows the first "=" of the
// first line that holds a "=" and whose part before it equals the key, ignoring the case of ASCII
// letters. Lines are indexed once, so a file with thousands of keys is read in linear time.
class SettingsKeys {
 public:
  explicit SettingsKeys(const std::vector<std::string_view>& lines);

  // Empty text when no line has the key. The view points into the text the lines came from.
  std::string_view Value(std::string_view key) const;

 private:
  std::unordered_map<std::string, std::string_view> values_;
};

}  // namespace gyrandel
