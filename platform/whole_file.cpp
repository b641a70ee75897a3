#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/file_handle.h"
#include "toolkit/wide_text.h"

namespace gyrandel::platform {

namespace {

using toolkit::WideFromUtf8;

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

bool WriteAll(HANDLE file, const std::string& bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(file, next, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    next += written;
    left -= written;
  }
  return true;
}

// Creates the temporary file afresh and writes and flushes the whole text into it. A file this
// created but could not fill is removed again; one it could not create is left alone (it may be
// a folder of that name, or another program's open file).
bool WriteTemporary(const std::wstring& tempPath, const std::string& bytes, DWORD& lastError) {
  {
    const unique_file file = OwnFile(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      lastError = GetLastError();
      return false;
    }
    if (WriteAll(file.get(), bytes) && FlushFileBuffers(file.get())) return true;
    lastError = GetLastError();
  }
  DeleteFileW(tempPath.c_str());
  return false;
}

std::wstring FinalPathOf(const std::wstring& path) {
  // No access asked: only the name is wanted, and a file others hold can still be named.
  const unique_file file = OwnFile(CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return path;
  std::wstring final(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD length = GetFinalPathNameByHandleW(file.get(), final.data(),
                                                   static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return path;
    if (length < final.size()) {
      final.resize(length);
      return final;
    }
    final.assign(length + 1, L'\0');
  }
  return path;
}

}  // namespace

unique_file OpenFile(const std::string& utf8Path, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags) {
  return OwnFile(CreateFileW(WideFromUtf8(utf8Path).c_str(), access, share, nullptr, disposition,
                             flags, nullptr));
}

WholeFile ReadWholeFile(const std::string& path, const WholeFileOptions& options) {
  WholeFile result;
  const DWORD share =
      options.denyWriters ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const unique_file file = OpenFile(path, GENERIC_READ, share, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file) {
    result.lastError = GetLastError();
    return result;
  }
  // Taken before reading: a write during the read changes the stamp, and a watcher reads again.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information)) {
    result.lastError = GetLastError();
    return result;
  }
  result.writeTime =
      Join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  result.size = Join(information.nFileSizeHigh, information.nFileSizeLow);
  if (result.size > options.maxBytes && options.overLimit == WholeFileOptions::OverLimit::Fail) {
    result.lastError = ERROR_FILE_TOO_LARGE;
    return result;
  }
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(result.size, options.maxBytes)),
                    '\0');
  // A file that shrinks while we read gives what it still has; one that grows, what it had.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) {
      result.lastError = GetLastError();
      return result;
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  result.bytes = std::move(bytes);
  return result;
}

std::string FinalPathOf(const std::string& path) {
  return toolkit::Utf8FromWide(FinalPathOf(WideFromUtf8(path)));
}

bool WriteFileSafely(const std::string& path, const std::string& bytes, unsigned long& lastError) {
  // A link's target is the file to replace: moving over the link itself would put a plain file
  // in its place, and the central file would no longer be written or followed.
  const std::wstring target = FinalPathOf(WideFromUtf8(path));
  // Windows refuses to move a file over a read-only one, Wine does not: check it here, so that a
  // read-only file stops the save everywhere, as writing it in place would.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    lastError = ERROR_ACCESS_DENIED;
    return false;
  }
  // One fixed name beside the target: the final move stays on one volume and cannot half-copy,
  // and a save killed half-way leaves at most this one file, which the next save replaces.
  const std::wstring tempPath = target + L".tmp";
  DWORD error = 0;
  if (!WriteTemporary(tempPath, bytes, error)) {
    lastError = error;
    return false;
  }
  if (MoveFileExW(tempPath.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  lastError = GetLastError();
  DeleteFileW(tempPath.c_str());
  return false;
}

}  // namespace gyrandel::platform
