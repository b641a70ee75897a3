#include "ui/desktop_shortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "toolkit/module_path.h"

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

std::string DesktopDirectory() {
  ShellIdList pidl;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, pidl.Put())) ||
      pidl.get() == nullptr)
    return {};
  char path[261] = {};
  if (!SHGetPathFromIDListA(pidl.get(), path)) return {};
  return path;
}

std::wstring Widen(const std::string& text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

}  // namespace

void CreateDesktopShortcut() {
  ComPtr<IShellLinkA> link;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Put());
  if (!link) return;
  ComPtr<IPersistFile> file;
  link->QueryInterface(IID_IPersistFile, file.Put());
  if (!file) return;

  const std::string exe = toolkit::ExecutablePath();
  if (exe.empty()) return;
  link->SetPath(exe.c_str());
  link->SetWorkingDirectory(toolkit::DirectoryOf(exe).c_str());

  // Without a desktop folder the name alone would land in the current drive's root.
  const std::string desktop = DesktopDirectory();
  if (desktop.empty()) return;
  const std::wstring target = Widen(desktop + "\\Gyrandel.lnk");
  if (target.empty()) return;
  file->Save(target.c_str(), FALSE);
}

}  // namespace gyrandel
