#include "display/filters/FilterChain.h"

#include <memory>

#include "diagnostics/Telemetry.h"
#include "display/filters/FilterList.h"
#include "render/software/Canvas.h"

SRECT filterChainBounds(const FilterList& list, const SRECT& objectRect, const SRECT& inRect, int32_t unit,
                        FilterScale scale) {
    SRECT bounds = inRect, object = objectRect;
    for (const DisplayFilter* filter = list.head(); filter != nullptr; filter = filter->nextFilter()) {
        SRECT out;
        filter->calcBounds(object, bounds, out, unit, scale);
        bounds = out;
        object = out;
    }
    return bounds;
}

bool applyFilterChain(const FilterList& list, Canvas& source, int32_t width, int32_t height, Canvas& final,
                      FilterScale scale, const FilterContext& context) {
    Canvas* current = &source;
    std::unique_ptr<Canvas> intermediate;
    SRECT sourceRect{0, width, 0, height};
    for (const DisplayFilter* filter = list.head(); filter != nullptr; filter = filter->nextFilter()) {
        SRECT out;
        filter->calcBounds(sourceRect, sourceRect, out, 1, scale);
        if (out.isEmpty())
            return false;
        std::unique_ptr<Canvas> made;
        Canvas* dest = &final;
        if (filter->nextFilter() != nullptr) {
            made.reset(context.makeCanvas ? context.makeCanvas(out.xmax - out.xmin, out.ymax - out.ymin,
                                                               kCanvasFormat8888, 0)
                                          : nullptr);
            if (!made || !made->hasPixels())
                return false;
            dest = made.get();
        }
        bool drawn;
        {
            const TelemetrySpan span(context.telemetry, ".rend.surface.filter");
            drawn = filter->applyFilter(current, sourceRect, dest, out, sourceRect, scale, context);
        }
        if (!drawn)
            return false;
        intermediate = std::move(made);
        current = intermediate ? intermediate.get() : &final;
        sourceRect = {0, current->width(), 0, current->height()};
    }
    return true;
}
