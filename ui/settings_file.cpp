#include "ui/settings_file.h"

#include <windows.h>

#include <vector>

#include "toolkit/handles.h"
#include "toolkit/module_path.h"

namespace gyrandel {

namespace {

// CreateFileA reports failure as INVALID_HANDLE_VALUE; the owner's "none" is null.
toolkit::unique_handle OwnFile(HANDLE file) {
  return toolkit::unique_handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

bool WriteAll(HANDLE file, const std::string& text) {
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, next, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    next += written;
    left -= written;
  }
  return true;
}

// Writes and flushes the whole text into the (already created, empty) file at tempPath.
bool WriteTemporary(const std::string& tempPath, const std::string& text) {
  const toolkit::unique_handle file =
      OwnFile(CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  return WriteAll(file.get(), text) && FlushFileBuffers(file.get());
}

}  // namespace

std::string SettingsFilePath() { return toolkit::ExecutableDirectory() + "Gyrandel.ini"; }

std::optional<std::string> ReadSettingsFile(const std::string& path) {
  // Sharing writes too lets us read a file that an editor holds open.
  const toolkit::unique_handle file =
      OwnFile(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string contents;
  char block[4096];
  for (;;) {
    const DWORD room = static_cast<DWORD>(kMaxSettingsFileBytes - contents.size());
    if (room == 0) break;
    DWORD read = 0;
    if (!ReadFile(file.get(), block, room < sizeof block ? room : sizeof block, &read, nullptr)) {
      return std::nullopt;
    }
    if (read == 0) break;
    contents.append(block, read);
  }
  return contents;
}

bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError) {
  // Windows refuses to move a file over a read-only one, Wine does not: check it here, so that a
  // read-only file stops the save everywhere, as writing it in place would.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    lastError = ERROR_ACCESS_DENIED;
    return false;
  }
  char tempPath[MAX_PATH];
  // Beside the target, so that the final move stays on one volume and cannot half-copy.
  if (GetTempFileNameA(toolkit::DirectoryOf(path).c_str(), "gyr", 0, tempPath) == 0) {
    lastError = GetLastError();
    return false;
  }
  if (WriteTemporary(tempPath, text) &&
      MoveFileExA(tempPath, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  lastError = GetLastError();
  DeleteFileA(tempPath);
  return false;
}

std::string SettingsTimestamp() {
  char date[128];
  char time[128];
  // Both answer the length with the terminating null, 0 on failure.
  const int dateLength =
      GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
  const int timeLength =
      GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof time);
  return std::string(date, dateLength > 0 ? dateLength - 1 : 0) + " " +
         std::string(time, timeLength > 0 ? timeLength - 1 : 0);
}

}  // namespace gyrandel
