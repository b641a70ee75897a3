#pragma once
// Fonts by face and pixel size. "MS Sans Serif" is a bitmap face with a few fixed sizes; scaled
// to any other size it renders with broken spacing and without bold. At such a size we take
// its TrueType successor, "Microsoft Sans Serif", which Windows itself uses in its place.

#include <windows.h>

#include "toolkit/handles.h"

namespace gyrandel::toolkit {

// characterHeight: the height of the characters without internal leading, in pixels.
unique_hfont CreateUiFont(const char* face, int characterHeight, int weight);

}  // namespace gyrandel::toolkit
