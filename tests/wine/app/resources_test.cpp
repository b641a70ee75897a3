// The program's resources as the system reads them back: version information, icons, manifest.
#include "res/resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gyrandel {
namespace {

std::vector<char> OwnVersionInfo() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> data(size);
  if (size == 0 || !GetFileVersionInfoA(path, 0, size, data.data())) data.clear();
  return data;
}

std::string QueryString(std::vector<char>& info, const std::string& key) {
  char* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr)
    return "<missing>";
  return value;
}

TEST(VersionResourceTest, StringTableTheHelpWindowReads) {
  std::vector<char> info = OwnVersionInfo();
  ASSERT_FALSE(info.empty());
  const std::string table = "\\StringFileInfo\\040904E4\\";
  EXPECT_EQ(QueryString(info, table + "FileVersion"), GYRANDEL_VERSION_TEXT);
  EXPECT_EQ(QueryString(info, table + "ProductVersion"), GYRANDEL_VERSION_TEXT);
  EXPECT_EQ(QueryString(info, table + "ProductName"), "Gyrandel");
  EXPECT_EQ(QueryString(info, table + "FileDescription"), "Gyrandel");
  EXPECT_EQ(QueryString(info, table + "OriginalFilename"), "gyrandel.exe");
}

TEST(VersionResourceTest, FixedVersionAndTranslation) {
  std::vector<char> info = OwnVersionInfo();
  ASSERT_FALSE(info.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  const WORD expected[] = {GYRANDEL_VERSION_BINARY};
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(expected[1], expected[0]));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(expected[3], expected[2]));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x409);
  EXPECT_EQ(translation[1], 1252);
}

struct IconCase {
  int id;
  int size;
};

class IconResourceTest : public ::testing::TestWithParam<IconCase> {};

// Each icon loads at its size as a 32-bit image with real transparency around the drawing.
TEST_P(IconResourceTest, LoadsWithAlpha) {
  const IconCase c = GetParam();
  HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id),
                                             IMAGE_ICON, c.size, c.size, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO parts = {};
  ASSERT_TRUE(GetIconInfo(icon, &parts));
  BITMAP colour = {};
  GetObjectA(parts.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, c.size);
  EXPECT_EQ(colour.bmHeight, c.size);
  EXPECT_EQ(colour.bmBitsPixel, 32);

  std::vector<DWORD> pixels(static_cast<std::size_t>(c.size) * c.size);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = c.size;
  bi.bmiHeader.biHeight = -c.size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  ASSERT_EQ(GetDIBits(dc, parts.hbmColor, 0, c.size, pixels.data(), &bi, DIB_RGB_COLORS), c.size);
  ReleaseDC(nullptr, dc);
  int opaque = 0, clear = 0;
  for (DWORD p : pixels) {
    BYTE alpha = p >> 24;
    opaque += alpha == 255;
    clear += alpha == 0;
  }
  EXPECT_GT(opaque, c.size * c.size / 5);
  EXPECT_GT(clear, 0);

  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(
    All, IconResourceTest,
    ::testing::Values(IconCase{IDI_GYRANDEL, 16}, IconCase{IDI_GYRANDEL, 32},
                      IconCase{IDI_GYRANDEL, 48}, IconCase{IDI_GLYPH_REFRESH, 16},
                      IconCase{IDI_GLYPH_BEGIN, 16}, IconCase{IDI_GLYPH_EXIT, 16},
                      IconCase{IDI_GLYPH_HELP, 16}, IconCase{IDI_GLYPH_SAVE, 16},
                      IconCase{IDI_GLYPH_HOME, 16}, IconCase{IDI_GLYPH_BACK, 16},
                      IconCase{IDI_GLYPH_NEXT, 16}));

// The manifest's common-controls 6 dependency makes the loader pick the side-by-side comctl32.
TEST(ManifestTest, LoadsCommonControlsSix) {
  HMODULE comctl = LoadLibraryA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(comctl, path, MAX_PATH);
  std::string lower(path);
  for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(lower.find("common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

}  // namespace
}  // namespace gyrandel
