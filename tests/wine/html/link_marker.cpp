// Not a test: a program planted beside a help file under the name of what a hostile link would
// run. Started, it leaves "<its own path>.ran" holding its command line, so that a test can tell
// whether (and with what) anything ran it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t path[MAX_PATH + 8] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  lstrcatW(path, L".ran");
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const wchar_t* line = GetCommandLineW();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  if (bytes > 1) {
    char* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(bytes)));
    if (text) {
      WideCharToMultiByte(CP_UTF8, 0, line, -1, text, bytes, nullptr, nullptr);
      DWORD written = 0;
      WriteFile(file, text, static_cast<DWORD>(bytes - 1), &written, nullptr);
      HeapFree(GetProcessHeap(), 0, text);
    }
  }
  CloseHandle(file);
  return 0;
}
