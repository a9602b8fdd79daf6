// The readers of SWF fill and line style records into the GPU renderer's
// style objects, static and morph. A record of an unknown fill type gives
// none (the shape read fails); a bitmap fill naming no bitmap character
// is a solid red fill (blue in a morph shape).
#pragma once

#include <memory>
#include <vector>

#include "render/gpu/shape/ShapeParseContext.h"
#include "render/gpu/vector/GpuFill.h"

std::unique_ptr<GpuFill> readFillStyle(ShapeParseContext& context);
// isLineStyle2: the record of DefineShape4 (flags, miter limit, fill).
std::unique_ptr<GpuLineStyle> readLineStyle(ShapeParseContext& context, bool isLineStyle2);
std::unique_ptr<GpuFill> readMorphFillStyle(ShapeParseContext& context);
std::unique_ptr<GpuLineStyle> readMorphLineStyle(ShapeParseContext& context, bool isMorphLineStyle2);

// A count byte (0xFF: a 16-bit count follows), then the records; false
// when one fails. The array is emptied first.
bool readFillStyleArray(ShapeParseContext& context, bool morph, std::vector<std::unique_ptr<GpuFill>>& out);
bool readLineStyleArray(ShapeParseContext& context, bool morph, bool isLineStyle2,
                        std::vector<std::unique_ptr<GpuLineStyle>>& out);
