#include "toolkit/file_bytes.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/wide_text.h"
#include "toolkit/handles.h"

namespace gyrandel::toolkit {

std::optional<std::string> ReadFileBytes(const std::string& utf8Path, std::size_t maxBytes) {
  // Others may keep the file open, even for writing (an editor saving the help): read it anyway.
  const HANDLE opened =
      CreateFileW(WideFromUtf8(utf8Path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  const unique_handle file(opened);

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(
                        std::min<ULONGLONG>(static_cast<ULONGLONG>(size.QuadPart), maxBytes)),
                    '\0');
  // A file that shrinks while we read gives what it still has; one that grows, what it had.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace gyrandel::toolkit
