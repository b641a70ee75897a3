#include "platform/settings_file.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <utility>

#include "platform/file_handle.h"
#include "platform/whole_file.h"
#include "toolkit/wide_text.h"
#include "platform/module_path.h"
#include "toolkit/shell.h"

namespace gyrandel {

namespace {

using toolkit::WideFromUtf8;

std::uint64_t Join(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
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
  const platform::unique_file file =
      platform::OpenFile(probe, GENERIC_WRITE, 0, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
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

SettingsFileRead ReadSettingsFileOnce(const std::string& path) {
  platform::WholeFile file = platform::ReadWholeFile(
      path, {static_cast<std::size_t>(kMaxSettingsFileBytes),
             platform::WholeFileOptions::OverLimit::Fail, true});
  SettingsFileRead read;
  if (file.bytes) {
    read.outcome = SettingsReadOutcome::Read;
    read.text = std::move(*file.bytes);
    read.stamp = {file.writeTime, file.size};
    return read;
  }
  read.lastError = file.lastError;
  read.failure = FailureOf(file.lastError);
  read.outcome = read.failure == SettingsReadFailure::NotFound ? SettingsReadOutcome::Missing
                                                               : SettingsReadOutcome::Unreadable;
  return read;
}

SettingsFileRead ReadSettingsFile(const std::string& path) {
  Win32SettingsFiles files;
  return ReadSettingsWithRetries(files, path);
}

FileCheck CheckSettingsFile(const std::string& path, unsigned long& lastError) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      lastError = ERROR_ACCESS_DENIED;
      return {FileCheck::Kind::Unreadable, {}};
    }
    return {FileCheck::Kind::Found,
            {Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
             Join(data.nFileSizeHigh, data.nFileSizeLow)}};
  }
  lastError = GetLastError();
  return {FailureOf(lastError) == SettingsReadFailure::NotFound ? FileCheck::Kind::Missing
                                                                : FileCheck::Kind::Unreadable,
          {}};
}

bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError) {
  return platform::WriteFileSafely(path, text, lastError);
}

bool Win32SettingsFiles::Write(const std::string& path, const std::string& bytes,
                               bool createFolder, unsigned long& lastError) {
  if (createFolder) CreateFolderOf(path);
  return WriteSettingsFile(path, bytes, lastError);
}

bool Win32SettingsFiles::HeldByAnother(unsigned long lastError) const {
  // Moving the new file over one that another program has open fails with a sharing violation
  // on Windows and with access denied under Wine; a read-only file, also denied, is only
  // reported a second later.
  return lastError == ERROR_SHARING_VIOLATION || lastError == ERROR_LOCK_VIOLATION ||
         lastError == ERROR_ACCESS_DENIED;
}

bool Win32SettingsFiles::Pause(unsigned ms) {
  if (!stop_) {
    Sleep(ms);
    return true;
  }
  return WaitForSingleObject(static_cast<HANDLE>(stop_), ms) == WAIT_TIMEOUT;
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
