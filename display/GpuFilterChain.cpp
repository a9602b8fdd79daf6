#include "display/GpuFilterChain.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/gpu/interface/GLRenderInterface.h"

namespace {

void warnOnce(bool& warned, const char* text) {
    if (warned)
        return;
    warned = true;
    std::fputs(text, stderr);
}

}  // namespace

GpuFilterOutcome runGpuFilterChain(GLRenderInterface& ri, SObject& node, GpuFilterSource& source,
                                   SRECT& sourceBounds, PassRect& out) {
    const FilterList* list = node.filters();
    if (list == nullptr || list->count() == 0)
        return GpuFilterOutcome::kUnfiltered;
    std::vector<GPUFilter*> chain;
    for (DisplayFilter* filter = list->head(); filter != nullptr; filter = filter->nextFilter()) {
        if (GPUFilter* twin = filter->gpuFilterObject(ri)) {
            chain.push_back(twin);
            continue;
        }
        // Only the shader filter has no twin, and content's shaders never
        // compile (a ShaderFilter raises ArgumentError 2004 before it is
        // set): one reaches here only with a program the engine was given.
        static bool warned = false;
        warnOnce(warned,
                 "tilerunner: a shader filter has no gpu form: in gpu mode the object draws without it (shaders "
                 "of content never run in either mode)\n");
    }
    if (chain.empty())
        return GpuFilterOutcome::kUnfiltered;
    const FilterScale scale = NodeCacheSurface::filterScaleOf(node, std::max(ri.antialiasScale(), 1));
    for (GPUFilter* filter : chain) {
        if (!filter->apply(source, false, sourceBounds, out, nullptr, float(scale.x), float(scale.y))) {
            static bool warned = false;
            warnOnce(warned, "tilerunner: a filter's GPU pass could not be drawn: the object draws unfiltered\n");
            return GpuFilterOutcome::kUnfiltered;
        }
        // A filter that leaves nothing leaves nothing for the next.
        if (out.width() <= 0 || out.height() <= 0)
            return GpuFilterOutcome::kNothing;
        const GpuFilterTarget& output = ri.filterTargets().latest();
        source = GpuFilterSource{output.texture(), output.width(), output.height()};
    }
    return GpuFilterOutcome::kFiltered;
}
