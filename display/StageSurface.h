// StageSurface: the stage's render target. Beside the dirty rectangles
// every target keeps, it has the rasterizer that paints the platform view's
// stage canvas, attached for each drawn rectangle of a frame. It holds a
// share of the stage's render host, which its rasterizer draws with.
#pragma once

#include <memory>

#include "render/software/RasterTarget.h"
#include "render/software/Rasterizer.h"

class StageSurface final : public RasterTarget {
public:
    explicit StageSurface(std::shared_ptr<RenderHost> host) : m_host(std::move(host)), rasterizer(*m_host) {}

    Rasterizer* canvasRasterizer() override { return rasterizer.canvas() ? &rasterizer : nullptr; }

private:
    std::shared_ptr<RenderHost> m_host;  // declared first: it goes after the rasterizer

public:
    Rasterizer rasterizer;
};
