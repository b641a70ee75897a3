#include "tests/wine/driver/wide_text.h"

#include <commctrl.h>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

namespace {

constexpr UINT kTextWait = 2000;

std::wstring TempPathWide() {
  wchar_t base[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, base);
  return std::wstring(base, length);
}

void RemoveWideFolder(const std::wstring& path) {
  if (path.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring file = path + L"\\" + name;
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::string WideWindowText(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, kTextWait, &copied))
    return {};
  return Utf8FromWide(std::wstring(text, static_cast<size_t>(copied)));
}

void SetWideText(HWND window, const std::string& utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                      SMTO_ABORTIFHUNG, kTextWait, &ignored);
}

std::string WideListText(HWND list, int item, int subItem) {
  constexpr SIZE_T kSize = 4096;
  constexpr SIZE_T kTextOffset = 512;
  constexpr int kTextMax = static_cast<int>((kSize - kTextOffset) / sizeof(wchar_t));
  const unique_handle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                              PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                                          FALSE, WindowProcess(list)));
  if (!process) return {};
  void* remote = VirtualAllocEx(process.get(), nullptr, kSize, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  if (remote == nullptr) return {};
  auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + kTextOffset);
  LVITEMW record{};
  record.mask = LVIF_TEXT;
  record.iItem = item;
  record.iSubItem = subItem;
  record.pszText = remoteText;
  record.cchTextMax = kTextMax;
  const wchar_t empty = 0;
  WriteProcessMemory(process.get(), remoteText, &empty, sizeof empty, nullptr);
  WriteProcessMemory(process.get(), remote, &record, sizeof record, nullptr);
  DWORD_PTR length = 0;
  SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                      reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, kTextWait, &length);
  std::wstring text(static_cast<size_t>(kTextMax), L'\0');
  ReadProcessMemory(process.get(), remoteText, text.data(), text.size() * sizeof(wchar_t),
                    nullptr);
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  text.resize(text.find(L'\0'));
  return Utf8FromWide(text);
}

WideCaptionWindow::WideCaptionWindow(const std::string& className, const std::string& caption) {
  OneShot<std::pair<HWND, DWORD>> made;
  thread_ = Thread([&made, cls = WideFromUtf8(className), text = WideFromUtf8(caption)] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = cls.c_str();
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, cls.c_str(), text.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  60, 60, 320, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    made.Set({window, GetCurrentThreadId()});
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (window != nullptr) DestroyWindow(window);
    UnregisterClassW(cls.c_str(), GetModuleHandleW(nullptr));
  });
  const auto [window, threadId] = made.Get();
  window_ = window;
  threadId_ = threadId;
}

WideCaptionWindow::~WideCaptionWindow() {
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.Join();
}

GyrandelInWideFolder::GyrandelInWideFolder(const std::string& folderName) {
  static int counter = 0;
  const std::wstring base = TempPathWide() + WideFromUtf8(folderName) + L" ";
  for (;;) {
    std::wstring path = base + std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(++counter);
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      folder_ = std::move(path);
      break;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
  const std::wstring source = WideFromUtf8(Gyrandel::SourceExe());
  if (!CopyFileW(source.c_str(), (folder_ + L"\\gyrandel.exe").c_str(), FALSE)) {
    RemoveWideFolder(folder_);
    folder_.clear();
  }
}

GyrandelInWideFolder::~GyrandelInWideFolder() {
  Stop();
  RemoveWideFolder(folder_);
}

DWORD GyrandelInWideFolder::Start() {
  if (folder_.empty()) return ERROR_PATH_NOT_FOUND;
  const std::wstring exe = folder_ + L"\\gyrandel.exe";
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder_.c_str(), &startup, &info))
    return GetLastError();
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  pid_ = info.dwProcessId;
  return 0;
}

void GyrandelInWideFolder::Stop() {
  if (!process_) return;
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 5000);
  process_.reset();
  pid_ = 0;
}

std::optional<std::string> GyrandelInWideFolder::ReadFolderFile(const std::wstring& name) const {
  const unique_handle file(CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char block[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), block, sizeof block, &read, nullptr) && read > 0)
    bytes.append(block, read);
  return bytes;
}

}  // namespace gyrandel::driver
