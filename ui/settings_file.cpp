#include "ui/settings_file.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "toolkit/code_page.h"
#include "toolkit/handles.h"
#include "toolkit/module_path.h"

namespace gyrandel {

namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE; the owner's "none" is null.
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

// Creates the temporary file afresh and writes and flushes the whole text into it. A file this
// created but could not fill is removed again; one it could not create is left alone (it may be
// a folder of that name, or another program's open file).
bool WriteTemporary(const std::string& tempPath, const std::string& text, DWORD& lastError) {
  {
    const toolkit::unique_handle file =
        OwnFile(CreateFileW(toolkit::WideFromUtf8(tempPath).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      lastError = GetLastError();
      return false;
    }
    if (WriteAll(file.get(), text) && FlushFileBuffers(file.get())) return true;
    lastError = GetLastError();
  }
  DeleteFileW(toolkit::WideFromUtf8(tempPath).c_str());
  return false;
}

struct ReadAttempt {
  std::optional<std::string> text;
  DWORD error = 0;  // when there is no text
};

ReadAttempt ReadOnce(const std::string& path) {
  // Sharing writes too lets us read a file that an editor holds open.
  const toolkit::unique_handle file =
      OwnFile(CreateFileW(toolkit::WideFromUtf8(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {std::nullopt, GetLastError()};
  std::string contents;
  char block[4096];
  for (;;) {
    const DWORD room = static_cast<DWORD>(kMaxSettingsFileBytes - contents.size());
    if (room == 0) break;
    DWORD read = 0;
    if (!ReadFile(file.get(), block, room < sizeof block ? room : sizeof block, &read, nullptr)) {
      return {std::nullopt, GetLastError()};
    }
    if (read == 0) break;
    contents.append(block, read);
  }
  return {std::move(contents), 0};
}

SettingsReadFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return SettingsReadFailure::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SettingsReadFailure::Busy;
    default:
      return SettingsReadFailure::Other;
  }
}

}  // namespace

std::string SettingsFilePath() { return toolkit::ExecutableDirectory() + "Gyrandel.ini"; }

SettingsFileRead ReadSettingsFile(const std::string& path) {
  for (int failed = 1;; ++failed) {
    ReadAttempt attempt = ReadOnce(path);
    if (attempt.text) return {SettingsReadOutcome::Read, std::move(*attempt.text), 0};
    const SettingsReadStep step = AfterFailedRead(FailureOf(attempt.error), failed);
    if (!step.tryAgain) return {step.outcome, {}, attempt.error};
    Sleep(step.waitMs);
  }
}

bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError) {
  // Windows refuses to move a file over a read-only one, Wine does not: check it here, so that a
  // read-only file stops the save everywhere, as writing it in place would.
  const std::wstring widePath = toolkit::WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    lastError = ERROR_ACCESS_DENIED;
    return false;
  }
  // One fixed name beside the target: the final move stays on one volume and cannot half-copy,
  // and a save killed half-way leaves at most this one file, which the next save replaces.
  const std::string tempPath = path + ".tmp";
  DWORD error = 0;
  if (!WriteTemporary(tempPath, text, error)) {
    lastError = error;
    return false;
  }
  const std::wstring wideTemp = toolkit::WideFromUtf8(tempPath);
  if (MoveFileExW(wideTemp.c_str(), widePath.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  lastError = GetLastError();
  DeleteFileW(wideTemp.c_str());
  return false;
}

std::string SettingsTimestamp() {
  wchar_t date[128];
  wchar_t time[128];
  // Both answer the length with the terminating null, 0 on failure.
  const int dateLength =
      GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128);
  const int timeLength = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
  return toolkit::Utf8FromWide(std::wstring_view(date, dateLength > 0 ? dateLength - 1 : 0)) +
         " " + toolkit::Utf8FromWide(std::wstring_view(time, timeLength > 0 ? timeLength - 1 : 0));
}

}  // namespace gyrandel
