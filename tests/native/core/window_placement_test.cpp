#include "core/window_placement.h"
