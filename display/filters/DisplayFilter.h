// DisplayFilter: one bitmap effect of a display object's filter list, with
// the parameters a SWF filter record or a script gives it. Filters are
// linked into the FilterList that owns them. A filter answers the area its
// output covers for an input area and draws a source canvas into a
// destination canvas; large outputs are drawn in bands of rows, the
// calling thread taking the last band and idle background threads the
// others.
#pragma once

#include <cstdint>
#include <memory>

#include "display/filters/FilterGeometry.h"
#include "display/geometry/Rect.h"

class Canvas;
class GLRenderInterface;
class GPUFilter;
class GpuFilterTwin;
class RenderThreadPool;
class Telemetry;
class SwfStreamParser;

namespace Nerith {
class ScriptInstance;
}
namespace PlayerScript {
class PlayerToplevel;
}

// What a filter run needs of the player beside its canvases.
struct FilterContext {
    // Bands of large outputs run here; null runs everything on the calling
    // thread.
    RenderThreadPool* threads = nullptr;
    // Makes the temporary surfaces some filters need (null: none can be
    // made); the caller deletes them.
    Canvas* (*makeCanvas)(int32_t width, int32_t height, int32_t pixelFormat, uint32_t flags) = nullptr;
    // The content's SWF version, for the behaviours older content keeps.
    int32_t contentVersion = 23;
    // Each filter of a chain is timed here; null times nothing.
    Telemetry* telemetry = nullptr;
};

class DisplayFilter {
public:
    // Outputs of more pixels than this are split into bands.
    static constexpr int64_t kBandedPixels = 4000;
    static constexpr int kMaxBandThreads = 15;

    // The kind identifiers; the SWF filter id is the same number for the
    // kinds a SWF can carry (0 to 7).
    enum Kind : int32_t {
        kDropShadow = 0,
        kBlur = 1,
        kGlow = 2,
        kBevel = 3,
        kGradientGlow = 4,
        kConvolution = 5,
        kColorMatrix = 6,
        kGradientBevel = 7,
        kDisplacementMap = 8,  // made by script only: no SWF record
        kShader = 10,          // made by script only
    };

    virtual ~DisplayFilter();
    DisplayFilter(const DisplayFilter&) = delete;
    DisplayFilter& operator=(const DisplayFilter&) = delete;

    virtual int32_t filterType() const = 0;
    // The script class that shows this kind ("zarvo.filters.BlurFilter", ...).
    virtual const char* scriptClassName() const = 0;
    // A new unlinked filter of the same kind with the same parameters.
    virtual DisplayFilter* clone() const = 0;
    // Same kind and same parameters.
    virtual bool equals(const DisplayFilter& other) const = 0;

    // The rectangle the output covers when the input covers inRect; `unit`
    // rectangle units make a pixel (every growth is multiplied by it).
    // objectRect bounds the input: filters that cannot draw outside the
    // object intersect their answer with it.
    virtual void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                            FilterScale scale) const = 0;
    // How far the output reaches left of and above the input, in pixels.
    void growth(FilterScale scale, int32_t& left, int32_t& top) const;

    // Filters sourceRect of the source canvas into the destination.
    // objectRect bounds the valid source pixels; destRect has the size of
    // the output and lies at the output's place moved left and up by the
    // growth (the filter adds the growth back). The canvases may be one.
    // Answers false when a canvas is missing or cannot be locked. This form
    // runs applyFilterToCanvas in bands.
    virtual bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, const FilterContext& context) const;
    // Draws exactly the rows of destRect (one band); both canvases are
    // locked by the caller. pointRect is cut into bands with destRect (the
    // shadow family's object origin); extra is a second source some kinds
    // read. Runs on any thread: it writes only its band's rows.
    virtual bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                     const SRECT& destRect, const SRECT& objectRect, FilterScale scale,
                                     Canvas* extra, const SRECT& pointRect) const = 0;

    // A new script object of the filter's class (every constructor default
    // applied) carrying a copy of this filter (FilterObjects.cpp). Error
    // 1001 for a kind whose script class is not built yet.
    Nerith::ScriptInstance* createScriptObject(PlayerScript::PlayerToplevel* toplevel) const;

    // The filter of the SWF filter id read from the record at the parser's
    // position, or null for an id no SWF record has.
    static DisplayFilter* readRecord(int32_t filterId, SwfStreamParser& in);

    // The GPU twin for the interface (GpuFilterTwins.cpp), made on first
    // use and kept until the interface releases its GPU resources or
    // another interface asks; null for kinds without one.
    GPUFilter* gpuFilterObject(GLRenderInterface& ri);
    // Drops the GPU twin.
    void releaseGpuResources();

    DisplayFilter* nextFilter() const { return m_next; }
    DisplayFilter* prevFilter() const { return m_prev; }

protected:
    // Out of line: the GPU twin is an incomplete type here.
    DisplayFilter();

    // Field readers of the records: a value past the data reads 0 and sets
    // the parser's overrun flag.
    static double readFixedUnsigned(SwfStreamParser& in);
    static double readFixedSigned(SwfStreamParser& in);
    static float readFloat(SwfStreamParser& in);
    // RGBA bytes as 0xAARRGGBB.
    static uint32_t readRgba(SwfStreamParser& in);

    // The banding of applyFilter, the growth already added: lock both
    // canvases, split outputRect's rows (and sourceRect's and pointRect's
    // with them) over idle threads when it has more than kBandedPixels, run
    // the last band here and wait.
    bool applyInBands(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& outputRect,
                      const SRECT& objectRect, FilterScale scale, Canvas* extra, const SRECT& pointRect,
                      const FilterContext& context) const;

private:
    friend class FilterList;

    DisplayFilter* m_next = nullptr;
    DisplayFilter* m_prev = nullptr;
    std::unique_ptr<GpuFilterTwin> m_gpuTwin;
};
