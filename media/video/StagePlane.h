// StagePlane: a rectangle of the screen that the display context shows
// beside the stage's own pixels: a Stage3D back buffer or a stage video's
// picture. The plane keeps where it was asked to show (its rectangle, in
// view pixels), which part of its picture it shows, its depth among the
// planes and a changed flag the display context reads and clears when it
// draws. updateViewport turns the rectangle into the viewport the plane
// shows in and tells the concrete plane when that changed.
//
// The part of the picture shown follows the plane's crop, zoom (1..8) and
// pan (-1..1); letterboxRect and clipToBounds give where a full-screen
// stage lies in its view and what a plane keeps when cut to the view;
// computeRects puts them together for a plane on a view.
//
// VideoStagePlane is the stage video's form: up to 24 frame surfaces (one
// per decoder output buffer), of which one is shown, handed to decoders
// as a ring of slots that grows while every slot is busy.
//
// The plane is used by the GL display contexts below the player: it lives
// in this header alone.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "display/geometry/Rect.h"

class VideoSurface;

// Margins cut from a picture's sides, in picture pixels.
struct BorderRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class StagePlane {
public:
    StagePlane() = default;
    virtual ~StagePlane() = default;
    StagePlane(const StagePlane&) = delete;
    StagePlane& operator=(const StagePlane&) = delete;

    // The size of the picture the plane shows.
    virtual int32_t width() const { return m_width; }
    virtual int32_t height() const { return m_height; }
    // A new picture size: the viewport is computed again and the plane
    // told even when it stayed the same.
    virtual void setSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
        updateViewport(true);
    }

    // Where the plane is asked to show (view pixels, y down); applied by
    // the next updateViewport.
    const SRECT& rectangle() const { return m_rectangle; }
    void setRectangle(const SRECT& rectangle) { m_rectangle = rectangle; }
    // The part of the picture shown (picture pixels).
    const SRECT& sourceRect() const { return m_source; }
    void setSourceRect(const SRECT& source) { m_source = source; }
    // Where the plane shows, as last computed (view pixels, y down), and
    // where it showed before.
    const SRECT& viewport() const { return m_viewport; }
    const SRECT& previousViewport() const { return m_previousViewport; }
    bool viewportIsEmpty() const {
        return m_viewport.xmin == m_viewport.xmax || m_viewport.ymin == m_viewport.ymax;
    }
    // The plane's place in the stack of planes, 0 the lowest.
    int32_t depth() const { return m_depth; }
    void setDepth(int32_t depth) { m_depth = depth; }
    // Set when what the plane shows changed; the drawing clears it.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    void setCrop(const BorderRect& crop) { m_crop = crop; }
    const BorderRect& crop() const { return m_crop; }
    void setZoomPan(double zoomX, double zoomY, double panX, double panY) {
        m_zoom[0] = float(zoomX);
        m_zoom[1] = float(zoomY);
        m_pan[0] = float(panX);
        m_pan[1] = float(panY);
    }
    // The colour transform of the YCbCr pictures shown: the matrix (rows
    // B, G, R; none gives zeros), the luma offset and the colour-space
    // code, whose codes 0..3 and 16..19 keep their low four bits and any
    // other becomes -1.
    void setColorTransform(const float* matrix, int32_t lumaOffset, int32_t code) {
        for (size_t i = 0; i < m_colorMatrix.size(); i++)
            m_colorMatrix[i] = matrix != nullptr ? matrix[i] : 0.0f;
        m_lumaOffset = lumaOffset;
        m_colorCode = code;
        m_colorSpace = (code >= 0 && code <= 3) || (code >= 16 && code <= 19) ? code & 15 : -1;
    }
    const std::array<float, 9>& colorMatrix() const { return m_colorMatrix; }
    int32_t lumaOffset() const { return m_lumaOffset; }
    int32_t colorSpace() const { return m_colorSpace; }
    // The code as given (6: converted RGB pictures).
    int32_t colorCode() const { return m_colorCode; }

    // The part of the picture (width x height less the crop) that the zoom
    // and pan show: a zoom below 1 shows all, above 8 an eighth; a pan
    // beyond ±1 acts as ±1.
    SRECT zoomedSourceRect() const;

    // Where a stage of stageWidth x stageHeight lies, scaled to fit and
    // centred, in a full-screen view's bounds; none for an empty stage.
    static std::optional<SRECT> letterboxRect(const SRECT& bounds, int32_t stageWidth, int32_t stageHeight);
    // Cuts destination to the bounds, cutting the matching share of the
    // source (the shares from the sizes before cutting).
    static void clipToBounds(SRECT& destination, SRECT& source, const SRECT& bounds);

    // How the plane is placed on the view: kClipToBounds cuts it to the
    // view's bounds (with the matching share of its picture), kFlipRows
    // turns it upside down in them.
    static constexpr int32_t kClipToBounds = 2;
    static constexpr int32_t kFlipRows = 4;
    virtual int32_t flags() const { return 0; }
    // Where the plane shows on a view of the bounds (view pixels, origin
    // 0) and which part of its picture: the rectangle and the zoomed
    // source, cut and turned by the flags. False when nothing shows: an
    // empty source, or a rectangle wholly outside the bounds.
    bool computeRects(const SRECT& bounds, SRECT& destination, SRECT& source) const;

    // Takes the rectangle as the viewport; when it changed, or when
    // forced, stores it and runs the plane's update. Answers whether the
    // update ran.
    bool updateViewport(bool force) {
        const SRECT& next = m_rectangle;
        const bool same = next.xmin == m_viewport.xmin && next.xmax == m_viewport.xmax &&
                          next.ymin == m_viewport.ymin && next.ymax == m_viewport.ymax;
        if (same && !force)
            return false;
        m_previousViewport = m_viewport;
        m_viewport = next;
        update();
        return true;
    }

protected:
    // The viewport was computed anew.
    virtual void update() = 0;
    // The rectangles an update computed.
    void setShownRects(const SRECT& viewport, const SRECT& source) {
        m_viewport = viewport;
        m_source = source;
    }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    SRECT m_rectangle{0, 0, 0, 0};
    SRECT m_source{0, 0, 0, 0};
    SRECT m_viewport{0, 0, 0, 0};
    SRECT m_previousViewport{0, 0, 0, 0};
    int32_t m_depth = 0;
    bool m_changed = false;
    BorderRect m_crop;
    float m_zoom[2] = {1.0f, 1.0f};
    float m_pan[2] = {0.0f, 0.0f};
    std::array<float, 9> m_colorMatrix{};
    int32_t m_lumaOffset = 0;
    int32_t m_colorSpace = -1;
    int32_t m_colorCode = -1;
};

class VideoStagePlane : public StagePlane {
public:
    static constexpr int32_t kSurfaceEntries = 24;
    struct SurfaceEntry {
        VideoSurface* surface = nullptr;
        bool valid = false;
    };

    // The shown surface's entry, or -1.
    int32_t currentSurface() const { return m_current; }
    // The ring of slots decoders write frames into: the next slot that is
    // not busy after the current one, its frame made or fitted to the size
    // and marked busy. While every slot is busy the ring grows by one; at
    // 24 busy slots there is no frame.
    int32_t slotCount() const { return m_slotCount; }
    VideoSurface* acquireSlot(int32_t width, int32_t height);
    // The slot's frame; -1 the slot after the current one. Null outside
    // the ring.
    VideoSurface* slotHandle(int32_t index) const;
    // Every slot of the ring gets its frame made or fitted to the size;
    // none is current then. False when a frame cannot be made.
    bool resizeSlots(int32_t width, int32_t height);
    // Shows the frame of one of the slots: it becomes current, the plane
    // is marked changed and its viewport updated. False when no slot
    // holds it.
    virtual bool presentFrame(VideoSurface* frame);
    // The frame is no longer busy in any slot.
    void releaseFrame(const VideoSurface* frame);
    bool slotBusy(int32_t index) const { return m_busy[size_t(index)]; }
    // Every slot that is not busy loses its frame.
    void releaseIdleSlots();
    // How many entries are in use (from 0).
    int32_t surfaceCount() const { return m_surfaceCount; }
    const SurfaceEntry& surfaceEntry(int32_t index) const { return m_entries[size_t(index)]; }

protected:
    // The slot's frame at the size: kept when it has it or can take it,
    // else made anew; null when it cannot be made.
    virtual VideoSurface* fitSlotFrame(int32_t index, int32_t width, int32_t height) = 0;
    virtual void destroySlotFrame(int32_t index) = 0;

    void setCurrentSurface(int32_t index) { m_current = index; }
    void setSurfaceEntry(int32_t index, VideoSurface* surface) {
        m_entries[size_t(index)] = {surface, surface != nullptr};
        if (surface != nullptr && index >= m_surfaceCount)
            m_surfaceCount = index + 1;
    }
    void invalidateSurfaceEntry(int32_t index) { m_entries[size_t(index)].valid = false; }

private:
    int32_t m_current = -1;
    int32_t m_surfaceCount = 0;
    int32_t m_slotCount = 2;
    std::array<SurfaceEntry, kSurfaceEntries> m_entries{};
    std::array<bool, kSurfaceEntries> m_busy{};
};

inline SRECT StagePlane::zoomedSourceRect() const {
    const float x0 = float(m_crop.left);
    const float x1 = float(width() - m_crop.right);
    const float y0 = float(m_crop.top);
    const float y1 = float(height() - m_crop.bottom);
    auto scaleOf = [](float zoom) { return zoom < 1.0f ? 1.0f : zoom > 8.0f ? 0.125f : 1.0f / zoom; };
    const float sx = scaleOf(m_zoom[0]);
    const float sy = scaleOf(m_zoom[1]);
    const float px = std::clamp(m_pan[0], -1.0f, 1.0f);
    const float py = std::clamp(m_pan[1], -1.0f, 1.0f);
    const float cx = (x0 + x1) / 2;
    const float hw = (x1 - x0) / 2;
    const float cy = (y0 + y1) / 2;
    const float hh = (y1 - y0) / 2;
    return {
        int32_t(cx + (x0 - cx) * sx + hw * (1 - sx) * px), int32_t(cx + (x1 - cx) * sx + hw * (1 - sx) * px),
        int32_t(cy + (y0 - cy) * sy + hh * (1 - sy) * py), int32_t(cy + (y1 - cy) * sy + hh * (1 - sy) * py)};
}

inline std::optional<SRECT> StagePlane::letterboxRect(const SRECT& bounds, int32_t stageWidth,
                                                      int32_t stageHeight) {
    if (stageWidth <= 0 || stageHeight <= 0 || bounds.isEmpty())
        return std::nullopt;
    const int32_t bw = bounds.xmax - bounds.xmin;
    const int32_t bh = bounds.ymax - bounds.ymin;
    const double g = double(bh) / stageHeight;
    if (double(bw) / stageWidth < g) {
        const int32_t h = int32_t(std::rint(float(double(bw) / stageWidth * stageHeight)));
        const int32_t ymin = (bh - h) / 2;
        return SRECT{0, bw, ymin, ymin + h};
    }
    const int32_t w = int32_t(std::rint(float(stageWidth * g)));
    const int32_t xmin = (bw - w) / 2;
    return SRECT{xmin, xmin + w, 0, bh};
}

inline void StagePlane::clipToBounds(SRECT& destination, SRECT& source, const SRECT& bounds) {
    const int64_t sourceWidth = source.xmax - source.xmin;
    const int64_t sourceHeight = source.ymax - source.ymin;
    const int64_t width = destination.xmax - destination.xmin;
    const int64_t height = destination.ymax - destination.ymin;
    if (width <= 0 || height <= 0)
        return;
    if (destination.xmin < bounds.xmin) {
        source.xmin += int32_t((bounds.xmin - destination.xmin) * sourceWidth / width);
        destination.xmin = 0;
    }
    if (destination.ymin < bounds.ymin) {
        source.ymin += int32_t((bounds.ymin - destination.ymin) * sourceHeight / height);
        destination.ymin = 0;
    }
    if (destination.xmax >= bounds.xmax) {
        source.xmax += int32_t((bounds.xmax - destination.xmax) * sourceWidth / width);
        destination.xmax = bounds.xmax;
    }
    if (destination.ymax >= bounds.ymax) {
        source.ymax += int32_t((bounds.ymax - destination.ymax) * sourceHeight / height);
        destination.ymax = bounds.ymax;
    }
}

inline bool StagePlane::computeRects(const SRECT& bounds, SRECT& destination, SRECT& source) const {
    destination = m_rectangle;
    source = zoomedSourceRect();
    if (!(source.xmin < source.xmax && source.ymin < source.ymax))
        return false;
    if (!(bounds.xmin < destination.xmax && destination.ymax > 0 && destination.xmin <= bounds.xmax &&
          destination.ymin <= bounds.ymax))
        return false;
    const int32_t shape = flags();
    if ((shape & kClipToBounds) != 0)
        clipToBounds(destination, source, bounds);
    if ((shape & kFlipRows) != 0) {
        const int32_t top = bounds.ymax - destination.ymax;
        destination.ymax = bounds.ymax - destination.ymin;
        destination.ymin = top;
    }
    return true;
}

inline VideoSurface* VideoStagePlane::acquireSlot(int32_t width, int32_t height) {
    const int32_t start = m_current + 1 < m_slotCount ? m_current + 1 : 0;
    int32_t taken = -1;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        const int32_t index = (start + i) % m_slotCount;
        if (!m_busy[size_t(index)]) {
            taken = index;
            break;
        }
    }
    if (taken < 0) {
        if (m_slotCount >= kSurfaceEntries)
            return nullptr;
        taken = m_slotCount++;
    }
    VideoSurface* frame = fitSlotFrame(taken, width, height);
    if (frame == nullptr)
        return nullptr;
    m_busy[size_t(taken)] = true;
    return frame;
}

inline VideoSurface* VideoStagePlane::slotHandle(int32_t index) const {
    if (index == -1)
        index = m_current + 1 < m_slotCount ? m_current + 1 : 0;
    if (index < 0 || index >= m_slotCount)
        return nullptr;
    return m_entries[size_t(index)].surface;
}

inline bool VideoStagePlane::presentFrame(VideoSurface* frame) {
    if (frame == nullptr)
        return false;
    for (int32_t i = 0; i < kSurfaceEntries; ++i) {
        if (m_entries[size_t(i)].surface != frame)
            continue;
        m_current = i;
        setChanged(true);
        updateViewport(true);
        return true;
    }
    return false;
}

inline bool VideoStagePlane::resizeSlots(int32_t width, int32_t height) {
    bool made = true;
    for (int32_t i = 0; i < m_slotCount; ++i)
        made = fitSlotFrame(i, width, height) != nullptr && made;
    m_current = -1;
    return made;
}

inline void VideoStagePlane::releaseFrame(const VideoSurface* frame) {
    for (int32_t i = 0; i < kSurfaceEntries; ++i)
        if (m_entries[size_t(i)].surface == frame)
            m_busy[size_t(i)] = false;
}

inline void VideoStagePlane::releaseIdleSlots() {
    for (int32_t i = 0; i < kSurfaceEntries; ++i)
        if (!m_busy[size_t(i)] && m_entries[size_t(i)].surface != nullptr)
            destroySlotFrame(i);
}
