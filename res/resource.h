#pragma once
// Resource identifiers shared by the resource script and the code.

#define IDI_GYRANDEL 1  // the program's icon: tray, windows, task switcher

// 16 x 16 glyphs for buttons
#define IDI_GLYPH_REFRESH 101
#define IDI_GLYPH_BEGIN 102
#define IDI_GLYPH_EXIT 103
#define IDI_GLYPH_HELP 104
#define IDI_GLYPH_SAVE 105
#define IDI_GLYPH_HOME 106
#define IDI_GLYPH_BACK 107
#define IDI_GLYPH_NEXT 108

// GYRANDEL_VERSION_TEXT and GYRANDEL_VERSION_BINARY, from the project version.
#include "res/version.h"
