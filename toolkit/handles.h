#pragma once
// Owners for the Win32 handles we create. Each handle has exactly one owner; copying is deleted
// by unique_ptr itself. Handles a control only borrows (a form's font, a stock brush) are kept
// as plain handles and never put in one of these.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace gyrandel::toolkit {

template <typename Handle, auto Close>
struct HandleDeleter {
  using pointer = Handle;
  void operator()(Handle h) const noexcept {
    if (h) Close(h);
  }
};

template <typename Handle, auto Close>
using unique_any = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Handle, Close>>;

namespace detail {
inline void CloseGdiObject(HGDIOBJ h) noexcept { DeleteObject(h); }
inline void CloseIcon(HICON h) noexcept { DestroyIcon(h); }
inline void CloseMenu(HMENU h) noexcept { DestroyMenu(h); }
inline void CloseKernelHandle(HANDLE h) noexcept { CloseHandle(h); }
inline void CloseMapView(void* view) noexcept { UnmapViewOfFile(view); }
inline void CloseModule(HMODULE module) noexcept { FreeLibrary(module); }
inline void CloseAccelerators(HACCEL table) noexcept { DestroyAcceleratorTable(table); }
}  // namespace detail

using unique_hfont = unique_any<HFONT, detail::CloseGdiObject>;
using unique_hbrush = unique_any<HBRUSH, detail::CloseGdiObject>;
using unique_hbitmap = unique_any<HBITMAP, detail::CloseGdiObject>;
using unique_hicon = unique_any<HICON, detail::CloseIcon>;
using unique_hmenu = unique_any<HMENU, detail::CloseMenu>;
// For kernel handles whose "none" value is null (mappings, mutexes, events), not
// INVALID_HANDLE_VALUE (files).
using unique_handle = unique_any<HANDLE, detail::CloseKernelHandle>;
using unique_mapped_view = unique_any<void*, detail::CloseMapView>;
using unique_hmodule = unique_any<HMODULE, detail::CloseModule>;
using unique_haccel = unique_any<HACCEL, detail::CloseAccelerators>;

// An icon of this module's resources at the system size named by metric (SM_CXICON,
// SM_CXSMICON); null when there is no such icon.
inline unique_hicon LoadIconResource(int id, int metric) {
  const int size = GetSystemMetrics(metric);
  return unique_hicon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// BeginPaint/EndPaint around one WM_PAINT.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC Dc() const { return dc_; }
  const RECT& Dirty() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// GetDC/ReleaseDC, for measuring outside WM_PAINT.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC and puts back what it replaced.
class SelectObjectGuard {
 public:
  SelectObjectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectObjectGuard() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectObjectGuard(const SelectObjectGuard&) = delete;
  SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace gyrandel::toolkit
