#pragma once
// Whole command lines and the words after the program's own, as the system splits them: checked
// natively against the portable splitter and under Wine against CommandLineToArgvW.
#include <string>
#include <vector>

namespace gyrandel::test_cases {

struct CommandLineCase {
  const char* line;  // UTF-8
  std::vector<std::string> words;
};

inline const std::vector<CommandLineCase>& CommandLineCases() {
  static const std::vector<CommandLineCase> cases = {
      {"", {}},
      {"g.exe", {}},
      {"g.exe   \t", {}},
      {"\"C:\\Program Files\\G\\gyrandel.exe\"", {}},
      {"g.exe /rotate", {"/rotate"}},
      {"g.exe\t/a\t\t/b ", {"/a", "/b"}},
      {"\"C:\\a b\\g.exe\" /settings \"C:\\My Screens\\lobby one.ini\" -ROTATE",
       {"/settings", "C:\\My Screens\\lobby one.ini", "-ROTATE"}},
      // The program's word: a quote ends it, escapes or not, and the next word may follow at once.
      {"\"C:\\a\\\"b c", {"b", "c"}},
      {"\"prog\"x y", {"x", "y"}},
      {"C:\\a\"b c\" d", {"c d"}},
      {" g.exe /rotate", {"g.exe", "/rotate"}},
      // Backslashes are literal except before a quote.
      {"g.exe \\\\server\\share\\a.ini", {"\\\\server\\share\\a.ini"}},
      {"g.exe a\\\"b", {"a\"b"}},
      {"g.exe a\\\\\"b c\"", {"a\\b c"}},
      {"g.exe a\\\\\\\"b", {"a\\\"b"}},
      {"g.exe a\\\\\\\\\"b\"", {"a\\\\b"}},
      {"g.exe \"C:\\odd\\\\\" b", {"C:\\odd\\", "b"}},
      {"g.exe \\\"a b\\\"", {"\"a", "b\""}},
      // Quoted parts join what touches them; a quote left open runs to the end.
      {"g.exe a\"b c\"d e", {"ab cd", "e"}},
      {"g.exe \"open to the end", {"open to the end"}},
      {"g.exe \"\"", {""}},
      {"g.exe /settings\t\"\"  /close", {"/settings", "", "/close"}},
      // A second quote right after a closing one is literal, and the quoted part has ended.
      {"g.exe \"a\"\"b c\"", {"a\"b", "c"}},
      {"g.exe \"\"\"a\"\"\"", {"\"a\""}},
      {"g.exe \"\"\"\"", {"\""}},
      {"g.exe \"\"\"\" x", {"\" x"}},
      {"g.exe a\"\"b", {"ab"}},
      {"g.exe \"h\xC3\xA9ll\xC3\xB6 x\"", {"h\xC3\xA9ll\xC3\xB6 x"}},
  };
  return cases;
}

}  // namespace gyrandel::test_cases
