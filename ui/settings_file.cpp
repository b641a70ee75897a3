#include "ui/settings_file.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <optional>
#include <utility>

#include "toolkit/wide_text.h"
#include "toolkit/handles.h"
#include "platform/module_path.h"
#include "toolkit/shell.h"

namespace gyrandel {

namespace {

using toolkit::WideFromUtf8;

// CreateFileW reports failure as INVALID_HANDLE_VALUE; the owner's "none" is null.
toolkit::unique_handle OwnFile(HANDLE file) {
  return toolkit::unique_handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

std::uint64_t Join(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

FileStamp StampOf(const FILETIME& written, DWORD sizeHigh, DWORD sizeLow) {
  return {Join(written.dwHighDateTime, written.dwLowDateTime), Join(sizeHigh, sizeLow)};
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
bool WriteTemporary(const std::wstring& tempPath, const std::string& text, DWORD& lastError) {
  {
    const toolkit::unique_handle file =
        OwnFile(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      lastError = GetLastError();
      return false;
    }
    if (WriteAll(file.get(), text) && FlushFileBuffers(file.get())) return true;
    lastError = GetLastError();
  }
  DeleteFileW(tempPath.c_str());
  return false;
}

struct ReadAttempt {
  std::optional<std::string> text;
  FileStamp stamp;
  DWORD error = 0;  // when there is no text
};

ReadAttempt ReadOnce(const std::string& path) {
  // Sharing writes too lets us read a file that an editor holds open.
  const toolkit::unique_handle file =
      OwnFile(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {std::nullopt, {}, GetLastError()};
  // Taken before reading: a write during the read changes the stamp, and the watcher reads again.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information))
    return {std::nullopt, {}, GetLastError()};
  std::string contents;
  char block[4096];
  for (;;) {
    const DWORD room = static_cast<DWORD>(kMaxSettingsFileBytes - contents.size());
    if (room == 0) break;
    DWORD read = 0;
    if (!ReadFile(file.get(), block, room < sizeof block ? room : sizeof block, &read, nullptr)) {
      return {std::nullopt, {}, GetLastError()};
    }
    if (read == 0) break;
    contents.append(block, read);
  }
  return {std::move(contents),
          StampOf(information.ftLastWriteTime, information.nFileSizeHigh,
                  information.nFileSizeLow),
          0};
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

std::string SettingsFilePath() { return platform::ExecutableDirectory() + kSettingsFileName; }

SettingsLocation FindSettingsLocation(const std::string& givenPath) {
  Win32SettingsFolders folders;
  return ChooseSettingsLocation(
      {givenPath, platform::ExecutableDirectory(), ApplicationDataFolder}, folders);
}

bool Win32SettingsFolders::CanWrite(const std::string& folder) {
  // Attributes and ACLs can disagree (Program Files is not read-only, yet closed to users): only
  // creating a file tells. The name is this process's own, and the file goes when it is closed.
  const std::string probe =
      folder + "Gyrandel-" + std::to_string(GetCurrentProcessId()) + "-" +
      std::to_string(GetTickCount()) + ".tmp";
  const toolkit::unique_handle file = OwnFile(
      CreateFileW(WideFromUtf8(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file != nullptr;
}

bool Win32SettingsFolders::Exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ApplicationDataFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(toolkit::shell::GetFolderPath(CSIDL_APPDATA, folder)))
    return {};
  std::string path = toolkit::Utf8FromWide(folder);
  if (path.empty()) return {};
  if (path.back() != '\\') path += '\\';
  return path;
}

void CreateFolderOf(const std::string& path) {
  const std::string folder = platform::DirectoryOf(path);
  CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
}

SettingsFileRead ReadSettingsFile(const std::string& path) {
  for (int failed = 1;; ++failed) {
    ReadAttempt attempt = ReadOnce(path);
    if (attempt.text)
      return {SettingsReadOutcome::Read, std::move(*attempt.text), attempt.stamp, 0};
    const SettingsReadStep step = AfterFailedRead(FailureOf(attempt.error), failed);
    if (!step.tryAgain) return {step.outcome, {}, {}, attempt.error};
    Sleep(step.waitMs);
  }
}

SettingsFileRead ReadSettingsFileOnce(const std::string& path) {
  ReadAttempt attempt = ReadOnce(path);
  if (attempt.text) return {SettingsReadOutcome::Read, std::move(*attempt.text), attempt.stamp, 0};
  const SettingsReadOutcome outcome = FailureOf(attempt.error) == SettingsReadFailure::NotFound
                                          ? SettingsReadOutcome::Missing
                                          : SettingsReadOutcome::Unreadable;
  return {outcome, {}, {}, attempt.error};
}

FileCheck CheckSettingsFile(const std::string& path, unsigned long& lastError) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      lastError = ERROR_ACCESS_DENIED;
      return {FileCheck::Kind::Unreadable, {}};
    }
    return {FileCheck::Kind::Found,
            StampOf(data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow)};
  }
  lastError = GetLastError();
  return {FailureOf(lastError) == SettingsReadFailure::NotFound ? FileCheck::Kind::Missing
                                                                : FileCheck::Kind::Unreadable,
          {}};
}

bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError) {
  const std::wstring widePath = WideFromUtf8(path);
  // Windows refuses to move a file over a read-only one, Wine does not: check it here, so that a
  // read-only file stops the save everywhere, as writing it in place would.
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    lastError = ERROR_ACCESS_DENIED;
    return false;
  }
  // One fixed name beside the target: the final move stays on one volume and cannot half-copy,
  // and a save killed half-way leaves at most this one file, which the next save replaces.
  const std::wstring tempPath = widePath + L".tmp";
  DWORD error = 0;
  if (!WriteTemporary(tempPath, text, error)) {
    lastError = error;
    return false;
  }
  if (MoveFileExW(tempPath.c_str(), widePath.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  lastError = GetLastError();
  DeleteFileW(tempPath.c_str());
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
