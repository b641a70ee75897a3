#include "app/command_line_words.h"

#include <windows.h>

#include "core/command_line.h"
#include "toolkit/wide_text.h"

namespace gyrandel {

std::vector<std::string> CommandLineWords(const wchar_t* commandLine) {
  // The splitter sees only blanks, quotes and backslashes, which UTF-8 keeps as they are.
  return SplitCommandLine(toolkit::Utf8FromWide(commandLine));
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = toolkit::WideFromUtf8(path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return path;
  full.resize(written);
  return toolkit::Utf8FromWide(full);
}

}  // namespace gyrandel
