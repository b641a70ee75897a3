#include "desktop/win32_process_queries.h"

#include <windows.h>

#include <vector>

#include "toolkit/handles.h"
#include "toolkit/wide_text.h"

namespace gyrandel {

namespace {

toolkit::unique_handle OpenForQuery(std::uint32_t processId) {
  return toolkit::unique_handle(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
}

std::optional<IntegrityLevel> TokenIntegrity(HANDLE process) {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return std::nullopt;
  const toolkit::unique_handle token(rawToken);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  // DWORD-aligned: the record holds a pointer and a SID.
  std::vector<DWORD> buffer((size + sizeof(DWORD) - 1) / sizeof(DWORD));
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size))
    return std::nullopt;
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  PSID sid = label->Label.Sid;
  if (sid == nullptr || !IsValidSid(sid)) return std::nullopt;
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  if (count == 0) return std::nullopt;
  return static_cast<IntegrityLevel>(*GetSidSubAuthority(sid, count - 1u));
}

}  // namespace

std::optional<std::uint64_t> Win32ProcessQueries::CreationTime(std::uint32_t processId) {
  const toolkit::unique_handle process = OpenForQuery(processId);
  if (!process) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return std::nullopt;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::optional<std::string> Win32ProcessQueries::ImagePath(std::uint32_t processId) {
  const toolkit::unique_handle process = OpenForQuery(processId);
  if (!process) return std::nullopt;
  // Long paths (\\?\ forms) can pass MAX_PATH; 32,767 is the longest the system has.
  std::vector<wchar_t> path(32768);
  DWORD length = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return std::nullopt;
  return toolkit::Utf8FromWide(std::wstring_view(path.data(), length));
}

std::optional<IntegrityLevel> Win32ProcessQueries::Integrity(std::uint32_t processId) {
  const toolkit::unique_handle process = OpenForQuery(processId);
  if (!process) return std::nullopt;
  return TokenIntegrity(process.get());
}

std::optional<IntegrityLevel> Win32ProcessQueries::OwnIntegrity() {
  return TokenIntegrity(GetCurrentProcess());
}

}  // namespace gyrandel
