#pragma once
// A plain form holding one viewer at the help window's size, and a message pump.
#include <windows.h>

#include <string>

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
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "gyrandel-html-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const auto& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string file = path_ + name;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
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
