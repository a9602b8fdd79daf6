#include "render/gpu/filters/GpuFilterTwin.h"

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/interface/GLRenderInterface.h"

GpuFilterTwin::GpuFilterTwin(GLRenderInterface& ri, std::unique_ptr<GPUFilter> filter)
    : ListenerLink(&ri.resourceListeners()), m_ri(&ri), m_filter(std::move(filter)) {}

GpuFilterTwin::~GpuFilterTwin() = default;

void GpuFilterTwin::notify() {
    m_filter.reset();
    m_ri = nullptr;
    if (ListenerOwner* list = owner())
        list->remove(this);
}
