#pragma once
// The named shared block through which a second copy of the program finds the first one's main
// window, and the guard mutex that protects publishing into it.
#include "toolkit/handles.h"
#include "toolkit/system_failure.h"

#include <cstdint>
#include <string>

namespace gyrandel {

inline constexpr char kSharedDataName[] = "GYRANDELDATA";
inline constexpr std::uint32_t kSharedDataSize = 1036;

// The block's name is held by something that cannot serve as the block: an object of another
// kind, a mapping too small for the layout, or one this user may not map.
class SharedDataTaken : public toolkit::SystemFailure {
 public:
  using toolkit::SystemFailure::SystemFailure;
};

class TSharedData {
 public:
  // Creates or opens the block; throws toolkit::SystemFailure with the system's last error when
  // the block cannot be created or mapped, SharedDataTaken when its name is held by something
  // else.
  explicit TSharedData(const char* name);
  ~TSharedData();
  TSharedData(const TSharedData&) = delete;
  TSharedData& operator=(const TSharedData&) = delete;

  // True when another process (or another object in this one) had created the block already.
  bool AlreadyExisted() const { return alreadyExisted_; }
  // The main window handle read from the block at construction, or the one last published.
  std::uint32_t Handle() const { return handle_; }
  // The word at offset 0 as it is now, read without the guard.
  std::uint32_t PublishedHandle() const;
  // Publishes h under the guard mutex; publishes nothing when the guard is not obtained in time.
  void SetMainWindowHandle(std::uint32_t h);

 private:
  static void ReleaseAndClose(HANDLE mutex) noexcept;
  // A held guard: letting go of it releases the mutex, then closes our handle.
  using unique_guard = toolkit::unique_any<HANDLE, ReleaseAndClose>;

  unique_guard OpenGuardMutex(DWORD timeoutMs) const;
  std::uint32_t ReadWord(std::uint32_t offset) const;
  void WriteWord(std::uint32_t offset, std::uint32_t value);
  void ReleaseGuard();

  std::string name_;
  toolkit::unique_handle mapping_;
  toolkit::unique_mapped_view view_;
  // Our own handle of the guard while we hold it. The block's word at offset 8 only mirrors it:
  // a value found there may have been written by another process and means nothing here.
  unique_guard guard_;
  bool alreadyExisted_ = false;
  std::uint32_t handle_ = 0;
};

}  // namespace gyrandel
