#include "platform/module_path.h"

#include <windows.h>

#include <vector>

#include "toolkit/wide_text.h"

namespace gyrandel::platform {

using toolkit::Utf8FromWide;
using toolkit::WideFromUtf8;

std::string ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A full buffer means the path was cut: try again with more room.
    if (length < buffer.size()) return Utf8FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string ExecutableDirectory() { return DirectoryOf(ExecutablePath()); }

}  // namespace gyrandel::platform
