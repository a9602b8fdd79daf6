// RenderHost: what the rasterizer asks of the player it draws for: the
// content's SWF version and its content-error flag, the per-thread block
// allocators, the edge allocator, the shared gradient ramps and, optionally,
// the background threads that paint bands of large areas and the profiler's
// telemetry and sampler. The player owns one; a program
// that renders without a player (tests, tools) uses this class as it is.
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Matrix.h"

class EdgeAllocator;
class GradRampHashTable;
class RenderThreadPool;
class Sampler;
class Telemetry;
class ThreadAllocatorTable;
struct RasterizerAllocators;

class RenderHost {
public:
    RenderHost();
    virtual ~RenderHost();
    RenderHost(const RenderHost&) = delete;
    RenderHost& operator=(const RenderHost&) = delete;

    // The SWF version that governs version-dependent behaviour.
    virtual int32_t contentVersion() const { return m_contentVersion; }
    // Malformed content was met: drawing stops early; nothing is thrown.
    virtual void setContentError() { m_contentError = true; }

    // Float matrices for content of SWF 8 and later.
    MatrixForm matrixForm() const { return contentVersion() >= 8 ? MatrixForm::Float : MatrixForm::Fixed; }

    void setContentVersion(int32_t version) { m_contentVersion = version; }
    bool contentError() const { return m_contentError; }

    // While a drawing is read back as paths, edge builders keep every
    // segment whole (horizontal ones too) and strokes keep their centre
    // lines: the edges are traced, not rasterized.
    bool capturingOutlines() const { return m_capturingOutlines; }
    void setCapturingOutlines(bool on) { m_capturingOutlines = on; }

    // Slot 0 is the main rasterizer, slot i + 1 worker i; the run allocator
    // of a slot follows the slot's anti-aliasing factor. Null when memory
    // runs out.
    RasterizerAllocators* threadAllocators(int slot, int aa);
    GradRampHashTable& gradientRamps() { return *m_gradientRamps; }
    // The edge records of shapes, kept between frames.
    EdgeAllocator& edgeAllocator() { return *m_edges; }

    // The pool bands are painted on; null paints everything on the calling
    // thread.
    RenderThreadPool* renderThreads() const { return m_renderThreads; }
    void setRenderThreads(RenderThreadPool* pool) { m_renderThreads = pool; }

    // The profiler's telemetry and sampler; null (the default) reports
    // nothing.
    Telemetry* telemetry() const { return m_telemetry; }
    Sampler* sampler() const { return m_sampler; }
    void setDiagnostics(Telemetry* telemetry, Sampler* sampler) {
        m_telemetry = telemetry;
        m_sampler = sampler;
    }

private:
    int32_t m_contentVersion = 23;
    bool m_contentError = false;
    bool m_capturingOutlines = false;
    std::unique_ptr<ThreadAllocatorTable> m_allocators;
    std::unique_ptr<GradRampHashTable> m_gradientRamps;
    std::unique_ptr<EdgeAllocator> m_edges;
    RenderThreadPool* m_renderThreads = nullptr;
    Telemetry* m_telemetry = nullptr;
    Sampler* m_sampler = nullptr;
};
