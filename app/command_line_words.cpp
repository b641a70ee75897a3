#include "app/command_line_words.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "toolkit/code_page.h"

namespace gyrandel {

namespace {

struct LocalFreer {
  void operator()(wchar_t** block) const noexcept { LocalFree(block); }
};

}  // namespace

std::vector<std::string> CommandLineWords(const wchar_t* commandLine) {
  std::vector<std::string> words;
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> argv(CommandLineToArgvW(commandLine, &count));
  if (!argv) return words;
  for (int i = 1; i < count; ++i) words.push_back(toolkit::Utf8FromWide(argv.get()[i]));
  return words;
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
