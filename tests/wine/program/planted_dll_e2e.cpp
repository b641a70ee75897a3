// DLLs beside the exe are never used: the program imports only DLLs that Windows takes from the
// system folder whatever lies beside the exe, and loads any other from the system folder at run
// time. A planted copy in a Downloads folder would otherwise run its code inside Gyrandel.
// Under Wine a planted version.dll is loaded all the same, by Wine's own user32, which imports
// it; so the marker tells calls from the program apart (see planted_marker_dll.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "res/resource.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

// The names of the DLLs an exe imports, at load time or delay-loaded, read from its PE headers.
std::vector<std::string> ImportedDlls(const std::string& exe) {
  const std::string image = ReadFile(exe);
  auto read = [&]<typename T>(std::size_t offset, T& value) {
    if (offset > image.size() || image.size() - offset < sizeof value)
      throw std::runtime_error("truncated image at " + std::to_string(offset));
    std::memcpy(&value, image.data() + offset, sizeof value);
  };
  IMAGE_DOS_HEADER dos{};
  read(0, dos);
  IMAGE_NT_HEADERS32 nt{};
  read(static_cast<std::size_t>(dos.e_lfanew), nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE ||
      nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
    throw std::runtime_error("not a 32-bit PE image");
  std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
  const std::size_t sectionTable = static_cast<std::size_t>(dos.e_lfanew) +
                                   offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                   nt.FileHeader.SizeOfOptionalHeader;
  for (std::size_t i = 0; i < sections.size(); ++i)
    read(sectionTable + i * sizeof(IMAGE_SECTION_HEADER), sections[i]);
  auto fileOffset = [&](DWORD rva) -> std::size_t {
    for (const auto& s : sections) {
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    }
    throw std::runtime_error("address outside every section: " + std::to_string(rva));
  };
  auto nameAt = [&](DWORD rva) {
    const std::size_t offset = fileOffset(rva);
    const std::size_t end = image.find('\0', offset);
    if (end == std::string::npos) throw std::runtime_error("unterminated DLL name");
    return image.substr(offset, end - offset);
  };

  std::vector<std::string> names;
  const auto& directories = nt.OptionalHeader.DataDirectory;
  if (const DWORD rva = directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress; rva != 0) {
    for (std::size_t at = fileOffset(rva);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      IMAGE_IMPORT_DESCRIPTOR entry{};
      read(at, entry);
      if (entry.Name == 0) break;
      names.push_back(nameAt(entry.Name));
    }
  }
  if (const DWORD rva = directories[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress; rva != 0) {
    for (std::size_t at = fileOffset(rva);; at += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
      IMAGE_DELAYLOAD_DESCRIPTOR entry{};
      read(at, entry);
      if (entry.DllNameRVA == 0) break;
      names.push_back(nameAt(entry.DllNameRVA));
    }
  }
  return names;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Known system DLLs (comctl32 comes by the manifest from the side-by-side store) and the C runtime.
bool TakenFromTheSystemFolder(const std::string& dll) {
  static const char* const kAllowed[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                         "shell32.dll",  "ole32.dll",    "comctl32.dll",
                                         "msvcrt.dll",   "advapi32.dll"};
  const std::string name = Lower(dll);
  return std::find(std::begin(kAllowed), std::end(kAllowed), name) != std::end(kAllowed) ||
         name.starts_with("api-ms-win-crt-");
}

TEST(PlantedDllE2E, ImportsOnlyDllsTheSystemFolderProvides) {
  const std::vector<std::string> imports = ImportedDlls(Gyrandel::SourceExe());
  EXPECT_TRUE(std::any_of(imports.begin(), imports.end(),
                          [](const std::string& dll) { return Lower(dll) == "kernel32.dll"; }))
      << "the import table was not read";
  for (const std::string& dll : imports) EXPECT_TRUE(TakenFromTheSystemFolder(dll)) << dll;
}

// Wine's stand-in for the order in which Windows looks for a DLL that is not a known one: the
// copy beside the exe first.
class NativeFirst {
 public:
  explicit NativeFirst(const char* dll) : dll_(dll) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("cannot create the DLL override key");
    const char value[] = "native,builtin";
    RegSetValueExA(key_, dll_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  }
  ~NativeFirst() {
    RegDeleteValueA(key_, dll_);
    RegCloseKey(key_);
    if (DeleteIfEmpty(kKey)) DeleteIfEmpty(kAppKey);
  }
  NativeFirst(const NativeFirst&) = delete;
  NativeFirst& operator=(const NativeFirst&) = delete;

 private:
  // RegDeleteKey would also take a key that still holds values.
  static bool DeleteIfEmpty(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD values = 0, subKeys = 0;
    const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                        &values, nullptr, nullptr, nullptr,
                                        nullptr) == ERROR_SUCCESS &&
                       values == 0 && subKeys == 0;
    RegCloseKey(key);
    return empty && RegDeleteKeyA(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
  }

  static constexpr const char* kAppKey = "Software\\Wine\\AppDefaults\\gyrandel.exe";
  static constexpr const char* kKey = "Software\\Wine\\AppDefaults\\gyrandel.exe\\DllOverrides";
  const char* dll_;
  HKEY key_ = nullptr;
};

constexpr const char* kMark = "planted-dll-called";

std::string MarkerDll() { return PathFromEnvironment("PLANTED_MARKER_DLL"); }

TEST(PlantedDllE2E, TheMarkerDllLeavesItsMarkWhenCalled) {
  // Without this the next test could pass with a marker that never marks.
  const std::string folder = TempFolder("mark");
  const std::string copy = folder + "\\marker.dll";
  ASSERT_TRUE(CopyFileA(MarkerDll().c_str(), copy.c_str(), FALSE)) << MarkerDll();
  HMODULE marker = LoadLibraryA(copy.c_str());
  ASSERT_NE(marker, nullptr);
  using InfoSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
  const auto infoSize = reinterpret_cast<InfoSize>(
      reinterpret_cast<void*>(GetProcAddress(marker, "GetFileVersionInfoSizeA")));
  ASSERT_NE(infoSize, nullptr) << "the marker does not export the name the program calls";
  DWORD ignored = 0;
  EXPECT_EQ(infoSize(copy.c_str(), &ignored), 0u);
  FreeLibrary(marker);
  EXPECT_TRUE(FileExists(folder + "\\" + kMark));
  RemoveFolder(folder);
}

TEST(PlantedDllE2E, APlantedVersionDllBesideTheExeIsNeverUsed) {
  NativeFirst nativeFirst("version");
  LaunchOptions options;
  options.extraFiles = {{MarkerDll(), "version.dll"}};
  Gyrandel g(options);
  ASSERT_NE(g.Main(), nullptr) << "the program did not start";
  // The help window shows the version, read through version.dll.
  Click(g.Button("View Help File"));
  HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
  ASSERT_NE(help, nullptr);
  const std::string build = std::string("Build ") + GYRANDEL_VERSION_TEXT;
  EXPECT_TRUE(WaitFor([&] { return FindDescendant(help, "Static", build) != nullptr; }))
      << "the build label does not show " << build;
  EXPECT_FALSE(FileExists(g.Folder() + "\\" + kMark))
      << "the program called the planted version.dll";
}

}  // namespace
}  // namespace gyrandel::driver
