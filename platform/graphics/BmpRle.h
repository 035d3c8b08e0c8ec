#pragma once

#include "platform/graphics/BmpByteReader.h"
#include "platform/graphics/BmpRaster.h"

namespace Graphics {

enum class RleDepth { Four, Eight };

// Decodes a run-length pixel stream from the reader's position. Runs and moves
// past a row's end are clipped, a move past the last row ends the image, and
// pixels the stream never reaches (skipped or cut short) are black. Only the
// raster's held pixels and its bottom-left one are kept.
void DecodeRle(BmpByteReader& reader, BmpRaster& raster, RleDepth depth);

}
