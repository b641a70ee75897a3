#include "platform/desktop_shortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "toolkit/wide_text.h"
#include "platform/module_path.h"
#include "toolkit/shell.h"

namespace gyrandel {
namespace {

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void** Put() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// An item id list the shell allocated with the COM task allocator.
class ShellIdList {
 public:
  ShellIdList() = default;
  ~ShellIdList() { CoTaskMemFree(pidl_); }
  ShellIdList(const ShellIdList&) = delete;
  ShellIdList& operator=(const ShellIdList&) = delete;

  LPITEMIDLIST get() const { return pidl_; }
  LPITEMIDLIST* Put() { return &pidl_; }

 private:
  LPITEMIDLIST pidl_ = nullptr;
};

std::wstring DesktopDirectory() {
  ShellIdList pidl;
  if (FAILED(toolkit::shell::GetSpecialFolderLocation(CSIDL_DESKTOPDIRECTORY, pidl.Put())) ||
      pidl.get() == nullptr)
    return {};
  wchar_t path[MAX_PATH + 1] = {};
  if (!toolkit::shell::GetPathFromIDList(pidl.get(), path)) return {};
  return path;
}

}  // namespace

void CreateDesktopShortcut() {
  ComPtr<IShellLinkW> link;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.Put());
  if (!link) return;
  ComPtr<IPersistFile> file;
  link->QueryInterface(IID_IPersistFile, file.Put());
  if (!file) return;

  const std::string exe = platform::ExecutablePath();
  if (exe.empty()) return;
  link->SetPath(toolkit::WideFromUtf8(exe).c_str());
  link->SetWorkingDirectory(toolkit::WideFromUtf8(platform::DirectoryOf(exe)).c_str());

  // Without a desktop folder the name alone would land in the current drive's root.
  const std::wstring desktop = DesktopDirectory();
  if (desktop.empty()) return;
  file->Save((desktop + L"\\Gyrandel.lnk").c_str(), FALSE);
}

}  // namespace gyrandel
