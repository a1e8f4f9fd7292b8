#pragma once
// The user-interface layer: canvas, anchored rectangles, images, text labels, buttons and
// their drawing.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_rect.h"
