#include "toolkit/fonts.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/wide_text.h"

namespace gyrandel::toolkit {

namespace {

constexpr wchar_t kTrueTypeSuccessor[] = L"Microsoft Sans Serif";
// A strike this close to the asked size is used as it is.
constexpr int kSizeTolerance = 1;

struct StrikeSearch {
  int characterHeight;
  bool rasterFace = false;
  bool strikeFound = false;
};

int CALLBACK VisitFont(const LOGFONTW* /*font*/, const TEXTMETRICW* metrics, DWORD fontType,
                       LPARAM context) {
  auto& search = *reinterpret_cast<StrikeSearch*>(context);
  if (!(fontType & RASTER_FONTTYPE)) return 0;  // scalable: every size is fine
  search.rasterFace = true;
  const int height = metrics->tmHeight - metrics->tmInternalLeading;
  if (std::abs(height - search.characterHeight) <= kSizeTolerance) {
    search.strikeFound = true;
    return 0;
  }
  return 1;
}

// True when the face is a bitmap face without a strike of about this size.
bool NeedsScaledBitmap(const std::wstring& face, int characterHeight) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
  StrikeSearch search{characterHeight};
  WindowDc screen(nullptr);
  EnumFontFamiliesExW(screen.Dc(), &wanted, &VisitFont, reinterpret_cast<LPARAM>(&search), 0);
  return search.rasterFace && !search.strikeFound;
}

}  // namespace

unique_hfont CreateUiFont(const char* face, int characterHeight, int weight) {
  const std::wstring wanted = WideFromUtf8(face);
  const wchar_t* chosen =
      NeedsScaledBitmap(wanted, characterHeight) ? kTrueTypeSuccessor : wanted.c_str();
  return unique_hfont(CreateFontW(-characterHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, chosen));
}

}  // namespace gyrandel::toolkit
