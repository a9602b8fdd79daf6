// GpuFilterTwin: the GPU filter a display filter keeps for one render
// interface. It is a listener of the interface's resources: when the
// interface releases its GPU resources (the GL context went away, or the
// interface is going) the filter is dropped, and the display filter makes
// a new one at its next GPU use.
#pragma once

#include <memory>

#include "player/util/ListenerLink.h"

class GLRenderInterface;
class GPUFilter;

class GpuFilterTwin final : public ListenerLink {
public:
    // Linked into the interface's resource listeners.
    GpuFilterTwin(GLRenderInterface& ri, std::unique_ptr<GPUFilter> filter);
    ~GpuFilterTwin() override;

    // Null once released.
    GPUFilter* filter() const { return m_filter.get(); }
    bool belongsTo(const GLRenderInterface& ri) const { return m_ri == &ri; }

    // The release notice.
    void notify() override;
    bool agrees() override { return true; }

private:
    GLRenderInterface* m_ri;
    std::unique_ptr<GPUFilter> m_filter;
};
