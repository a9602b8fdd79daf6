// SubCanvas: a canvas over a rectangle of another canvas's pixels. It holds
// one lock on its parent for its whole life.
#pragma once

#include "render/software/Canvas.h"

class SubCanvas final : public Canvas {
public:
    static constexpr uint32_t kFlags = 0x100;

    // rect null views the whole parent. The rectangle is clipped to the
    // parent, so the view never reaches outside the parent's pixels.
    SubCanvas(Canvas& parent, const SRECT* rect);
    ~SubCanvas() override;

    bool hasPixels() const override { return m_parent.hasPixels(); }
    // The parent's memory serves; there is nothing to allocate.
    bool allocatePixels() override { return m_parent.hasPixels(); }

    Canvas& parent() const { return m_parent; }
    const SRECT& area() const { return m_area; }

protected:
    bool lockPixels() override;

private:
    Canvas& m_parent;
    SRECT m_area;
    bool m_holdsParentLock;
};
