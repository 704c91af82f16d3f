// The texture styles: each draws one manifest item into a surface of its own size.
#pragma once

#include "Manifest.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace atlasgen {

// Throws std::runtime_error for an unknown style.
void drawItem(cairo_t* cr, const Item& it);

std::vector<std::string> styleNames();

} // namespace atlasgen
