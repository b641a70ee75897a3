#include "platform/event_log_file.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <utility>

#include "platform/detached_thread.h"
#include "platform/file_handle.h"
#include "toolkit/handles.h"
#include "toolkit/shell.h"
#include "toolkit/system_error_text.h"

namespace gyrandel::platform {

namespace {

constexpr wchar_t kFolderName[] = L"\\Gyrandel";
constexpr wchar_t kFileName[] = L"\\Gyrandel.log";
constexpr wchar_t kRollOverSuffix[] = L".old";

std::wstring LocalAppDataFolder() {
  PWSTR known = nullptr;
  std::wstring folder;
  if (SUCCEEDED(toolkit::shell::GetKnownFolderPath(FOLDERID_LocalAppData, &known)) && known)
    folder = known;
  CoTaskMemFree(known);
  if (!folder.empty()) return folder;
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) folder.assign(buffer, length);
  return folder;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

toolkit::unique_handle OpenForAppend(const std::wstring& path) {
  // Shared every way: a viewer may hold the file open, and it may be renamed or deleted under us.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return platform::OwnFile(file);
}

class LocalEventLog final : public EventLog {
 public:
  explicit LocalEventLog(std::wstring path) : store_(std::move(path)) {}
  void Record(std::string_view event, std::string_view details) override {
    log_.Record(event, details);
  }

 private:
  LogFileStore store_;
  FileLog log_{store_, LocalTimeNow};
};

}  // namespace

std::wstring LogFilePath() {
  const std::wstring folder = LocalAppDataFolder();
  if (folder.empty()) return {};
  return folder + kFolderName + kFileName;
}

std::optional<std::uint64_t> LogFileStore::Size() {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool LogFileStore::Append(std::string_view bytes) {
  if (path_.empty()) return false;
  toolkit::unique_handle file = OpenForAppend(path_);
  if (!file && GetLastError() == ERROR_PATH_NOT_FOUND) {
    CreateDirectoryW(FolderOf(path_).c_str(), nullptr);
    file = OpenForAppend(path_);
  }
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) &&
         written == bytes.size();
}

bool LogFileStore::RollOver(std::string& reason) {
  const std::wstring old = path_ + kRollOverSuffix;
  if (MoveFileExW(path_.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = toolkit::SystemErrorText(GetLastError());
  return false;
}

bool LogFileStore::Empty() {
  // Shared as for appending: a viewer that holds the file without letting it be renamed still
  // lets it be written.
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

LocalTime LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::unique_ptr<EventLog> OpenLocalEventLog() {
  return std::make_unique<LocalEventLog>(LogFilePath());
}

bool OpenLogFileInViewer() {
  std::wstring path = LogFilePath();
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  platform::StartDetachedThread([path = std::move(path)] {
    // The shell's handlers may be COM objects; it wants an apartment on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: this thread ends right after the call.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!toolkit::shell::ExecuteEx(&info)) MessageBeep(MB_ICONWARNING);
    if (SUCCEEDED(com)) CoUninitialize();
  });
  return true;
}

}  // namespace gyrandel::platform
