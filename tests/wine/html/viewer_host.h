#pragma once
// A plain form holding one viewer at the help window's size, and a message pump.
#include <windows.h>

#include <string>

#include "toolkit/wide_text.h"
#include "toolkit/form.h"
#include "ui/html_viewer.h"

namespace gyrandel::ui::testing {

inline void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

class ViewerHost final : public toolkit::Form {
 public:
  ViewerHost() {
    CreateForm({.className = "GyrandelViewerHost", .caption = "Viewer host", .clientWidth = 565,
                .clientHeight = 262});
    viewer.Create(Handle());
    ApplyLayout({{&viewer, nullptr, 11, 11, 543, 241}});
    Show();
    Pump();
  }
  HtmlViewer viewer;
};

// A folder of its own under the temporary directory, removed with its files.
class TempFolder {
 public:
  // Paths and names in UTF-8, made with the W functions.
  explicit TempFolder(const std::string& name = "gyrandel-html-") {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = toolkit::Utf8FromWide(base) + name + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryW(toolkit::WideFromUtf8(path_).c_str(), nullptr);
  }
  ~TempFolder() {
    for (const auto& f : files_) DeleteFileW(toolkit::WideFromUtf8(f).c_str());
    RemoveDirectoryW(toolkit::WideFromUtf8(path_).c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string file = path_ + name;
    HANDLE h = CreateFileW(toolkit::WideFromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
    files_.push_back(file);
    return file;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace gyrandel::ui::testing
