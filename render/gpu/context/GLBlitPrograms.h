// GLBlitPrograms: the display context's fixed OpenGL ES 2 programs that
// draw one textured quad with a projection, optionally blended, optionally
// through a colour matrix (video planes in YUV). Built lazily per kind,
// with the uniforms each kind last set cached so that repeated quads cost
// no GL calls. A listener link of its display context: released and
// forgotten with the GL context.
#pragma once

#include <array>
#include <cstdint>

#include "player/util/ListenerLink.h"

class GLResourceOwner;

class GLBlitPrograms final : public ListenerLink {
public:
    static constexpr int32_t kKindCount = 15;
    // Kinds the display contexts draw with.
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kRedBlueExchanged = 1;
    static constexpr int32_t kTwoPlaneYUV = 8;
    static constexpr int32_t kThreePlaneYUV = 11;
    static constexpr int32_t kColourMatrix = 12;
    static constexpr int32_t kExternalImage = 13;

    // Four vertices (x, y, u, v): left top, right top, left bottom, right
    // bottom.
    using Quad = std::array<float, 16>;
    using Projection = std::array<float, 4>;

    explicit GLBlitPrograms(GLResourceOwner& owner);
    ~GLBlitPrograms() override;

    // The kind's program, built on first use; 0 when the kind has none or
    // it did not link.
    uint32_t program(int32_t kind);
    // Draws the quad; colourRecord (sixteen floats, a 3×3 matrix in rows
    // first) feeds the colour-matrix kinds. Nothing for a kind without a
    // program.
    void draw(const Projection& projection, const Quad& quad, const float* colourRecord, int32_t lumaOffset,
              bool blend, int32_t kind);
    // A quad over the rectangle with its texture coordinates.
    static Quad quad(float left, float top, float right, float bottom, float u0, float v0, float u1,
                     float v1);

    // Releases: deletes the programs. Restores: forgets them (their
    // context is gone).
    void notify() override;
    bool agrees() override;

private:
    struct Cache {
        uint32_t program = 0;
        int32_t samplers = 0;
        int32_t position = -2;
        int32_t texture = -2;
        int32_t projection = -2;
        int32_t matrix = -2;
        std::array<int32_t, 4> samplerLocations{-2, -2, -2, -2};
        Projection lastProjection{};
        bool projectionSet = false;
        std::array<float, 16> lastColour{};
        bool colourSet = false;
        int32_t lastUnit = -1;
    };
    void forget();

    std::array<Cache, kKindCount> m_kinds{};
};
