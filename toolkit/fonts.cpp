#include "toolkit/fonts.h"

#include <cstdlib>
#include <cstring>

namespace gyrandel::toolkit {

namespace {

constexpr char kTrueTypeSuccessor[] = "Microsoft Sans Serif";
// A strike this close to the asked size is used as it is.
constexpr int kSizeTolerance = 1;

struct StrikeSearch {
  int characterHeight;
  bool rasterFace = false;
  bool strikeFound = false;
};

int CALLBACK VisitFont(const LOGFONTA* /*font*/, const TEXTMETRICA* metrics, DWORD fontType,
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
bool NeedsScaledBitmap(const char* face, int characterHeight) {
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(wanted.lfFaceName, face, LF_FACESIZE);
  StrikeSearch search{characterHeight};
  WindowDc screen(nullptr);
  EnumFontFamiliesExA(screen.Dc(), &wanted, &VisitFont, reinterpret_cast<LPARAM>(&search), 0);
  return search.rasterFace && !search.strikeFound;
}

}  // namespace

unique_hfont CreateUiFont(const char* face, int characterHeight, int weight) {
  const char* chosen = NeedsScaledBitmap(face, characterHeight) ? kTrueTypeSuccessor : face;
  return unique_hfont(CreateFontA(-characterHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, chosen));
}

}  // namespace gyrandel::toolkit
