// StagePlane: a rectangle of the screen that the display context shows
// beside the stage's own pixels: a Stage3D back buffer or a stage video's
// picture. The plane keeps where it was asked to show (its rectangle, in
// view pixels), which part of its picture it shows, its depth among the
// planes and a changed flag the display context reads and clears when it
// draws. updateViewport turns the rectangle into the viewport the plane
// shows in and tells the concrete plane when that changed.
//
// VideoStagePlane is the stage video's form: up to 24 frame surfaces (one
// per decoder output buffer), of which one is shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/geometry/Rect.h"

class VideoSurface;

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
    // Where the plane shows, as last computed (view pixels, y down).
    const SRECT& viewport() const { return m_viewport; }
    bool viewportIsEmpty() const { return m_viewport.xmin == m_viewport.xmax || m_viewport.ymin == m_viewport.ymax; }
    // The plane's place in the stack of planes, 0 the lowest.
    int32_t depth() const { return m_depth; }
    void setDepth(int32_t depth) { m_depth = depth; }
    // Set when what the plane shows changed; the drawing clears it.
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Takes the rectangle as the viewport; when it changed, or when
    // forced, stores it and runs the plane's update. Answers whether the
    // update ran.
    bool updateViewport(bool force) {
        const SRECT& next = m_rectangle;
        const bool same = next.xmin == m_viewport.xmin && next.xmax == m_viewport.xmax &&
                          next.ymin == m_viewport.ymin && next.ymax == m_viewport.ymax;
        if (same && !force)
            return false;
        m_viewport = next;
        update();
        return true;
    }

protected:
    // The viewport was computed anew.
    virtual void update() = 0;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    SRECT m_rectangle{0, 0, 0, 0};
    SRECT m_source{0, 0, 0, 0};
    SRECT m_viewport{0, 0, 0, 0};
    int32_t m_depth = 0;
    bool m_changed = false;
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
    // How many entries are in use (from 0).
    int32_t surfaceCount() const { return m_surfaceCount; }
    const SurfaceEntry& surfaceEntry(int32_t index) const { return m_entries[size_t(index)]; }

protected:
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
    std::array<SurfaceEntry, kSurfaceEntries> m_entries{};
};
