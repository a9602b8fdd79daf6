#include "render/gpu/interface/GradientRamps.h"

#include <algorithm>
#include <cstring>

#include "render/gpu/interface/GLRenderInterface.h"
#include "render/software/GradientRamp.h"

namespace {

constexpr int32_t kRampFormat = 15;  // RGBA bytes

bool transformPresent(const GpuColorTransform* transform) {
    return transform != nullptr && transform->flags != 0;
}

bool sameTransform(const GpuColorTransform& a, const GpuColorTransform& b) {
    const auto same = [](const GpuColorTransform::Channel& x, const GpuColorTransform::Channel& y) {
        return x.multiplier == y.multiplier && x.offset == y.offset;
    };
    return same(a.alpha, b.alpha) && same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue);
}

uint32_t channelWord(const GpuColorTransform::Channel& channel) {
    return uint32_t(uint16_t(channel.multiplier)) | uint32_t(uint16_t(channel.offset)) << 16;
}

}  // namespace

void buildRampTexels(const GradientFill& gradient, const GpuColorTransform* transform,
                     std::array<uint8_t, kRampTexels * 4>& texels) {
    const int32_t count = gradient.colorCount();
    uint32_t colours[GradientFill::kMaxColours];
    for (int32_t i = 0; i < count; ++i) {
        colours[i] = transformPresent(transform) ? applyColorTransformToPixel(gradient.colors()[i], *transform)
                                                 : gradient.colors()[i];
        if (gradient.linearRGB())
            colours[i] = srgbToLinear(colours[i]);
    }
    const uint8_t* ratios = gradient.ratios();
    for (int32_t i = 0; i < kRampTexels; ++i) {
        uint32_t colour = 0;
        if (count > 0) {
            int32_t stop = 0;
            while (stop < count && ratios[stop] <= i)
                stop++;
            if (stop == 0) {
                colour = colours[0];
            } else if (stop == count) {
                colour = colours[count - 1];
            } else {
                const uint32_t c0 = colours[stop - 1];
                const uint32_t c1 = colours[stop];
                const int32_t r0 = ratios[stop - 1];
                const int32_t r1 = ratios[stop];
                colour = c0;
                if (c0 != c1 && r1 > r0) {
                    const int64_t step = 65536 / (r1 - r0);
                    colour = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const int64_t v0 = (c0 >> shift) & 0xFF;
                        const int64_t v1 = (c1 >> shift) & 0xFF;
                        const int64_t mixed = ((v0 * (r1 - i) + v1 * (i - r0)) * step + 32768) >> 16;
                        colour |= uint32_t(std::clamp<int64_t>(mixed, 0, 255)) << shift;
                    }
                }
                if (gradient.linearRGB())
                    colour = linearToSrgb(colour);
            }
            if (gradient.linearRGB() && (stop == 0 || stop == count))
                colour = linearToSrgb(colour);
        }
        const uint32_t a = colour >> 24;
        uint8_t* texel = texels.data() + 4 * i;
        texel[0] = uint8_t((((colour >> 16) & 0xFF) * a) >> 8);
        texel[1] = uint8_t((((colour >> 8) & 0xFF) * a) >> 8);
        texel[2] = uint8_t(((colour & 0xFF) * a) >> 8);
        texel[3] = uint8_t(a);
    }
}

void GradientRampTexture::rekey(const GradientFill& gradient, const GpuColorTransform* transform, uint16_t home) {
    m_look = GradientFill(gradient.gradientType());
    m_look.setColors(gradient.colorCount(), gradient.colors(), gradient.ratios());
    m_look.setLinearRGB(gradient.linearRGB());
    m_hasTransform = transformPresent(transform);
    m_transform = m_hasTransform ? *transform : GpuColorTransform{};
    m_home = home;
    m_dirty = true;
}

bool GradientRampTexture::matches(const GradientFill& gradient, const GpuColorTransform* transform) const {
    const int32_t count = gradient.colorCount();
    if (m_look.gradientType() != gradient.gradientType() || m_look.linearRGB() != gradient.linearRGB() ||
        m_look.colorCount() != count || m_hasTransform != transformPresent(transform))
        return false;
    if (m_hasTransform && !sameTransform(m_transform, *transform))
        return false;
    return std::equal(gradient.ratios(), gradient.ratios() + count, m_look.ratios()) &&
           std::equal(gradient.colors(), gradient.colors() + count, m_look.colors());
}

bool GradientRampTexture::bind(GLRenderInterface& ri, int32_t unit) {
    if (!m_texture.isValid()) {
        m_dirty = true;
        if (!m_texture.allocate(ri, kRampTexels, 1, kRampFormat))
            return false;
    }
    if (m_dirty) {
        std::array<uint8_t, kRampTexels * 4> texels{};
        buildRampTexels(m_look, m_hasTransform ? &m_transform : nullptr, texels);
        if (!m_texture.upload(ri, 0, 0, kRampTexels, 1, texels.data(), kRampTexels * 4, kRampFormat, nullptr))
            return false;
        m_dirty = false;
    }
    return m_texture.bind(ri, unit, 2);
}

uint32_t GradientRampCache::hashOf(const GradientFill& gradient, const GpuColorTransform* transform) {
    if (!transformPresent(transform))
        return gradient.rampHash();
    uint32_t b = channelWord(transform->alpha) ^ channelWord(transform->red) << 2 ^
                 channelWord(transform->green) << 4 ^ channelWord(transform->blue) << 8;
    b ^= b >> 16;
    return b ^ gradient.rampHash() ^ ((b >> 8) & 0xFF);
}

void GradientRampCache::moveHome(uint32_t from, uint32_t home) {
    for (uint32_t at = from; at != home; at = (at + kSlots - 1) % kSlots)
        std::swap(m_slots[at], m_slots[(at + kSlots - 1) % kSlots]);
}

GradientRampTexture& GradientRampCache::find(const GradientFill& gradient, const GpuColorTransform* transform) {
    const uint32_t home = hashOf(gradient, transform) % kSlots;
    uint32_t chosen = home;
    for (uint32_t step = 0; step < kSlots; ++step) {
        const uint32_t at = (home + step) % kSlots;
        GradientRampTexture* ramp = m_slots[at].get();
        if (ramp == nullptr) {
            chosen = at;
            break;
        }
        if (ramp->home() == home && ramp->matches(gradient, transform)) {
            moveHome(at, home);
            return *m_slots[home];
        }
        if (ramp->home() != home) {
            chosen = step == 0 ? home : (at + kSlots - 1) % kSlots;
            break;
        }
    }
    if (m_slots[chosen] != nullptr)
        m_slots[chosen]->rekey(gradient, transform, uint16_t(home));
    else
        m_slots[chosen] = std::make_unique<GradientRampTexture>(gradient, transform, uint16_t(home));
    moveHome(chosen, home);
    return *m_slots[home];
}

void GradientRampCache::clear(GLRenderInterface& ri) {
    for (std::unique_ptr<GradientRampTexture>& ramp : m_slots) {
        if (ramp != nullptr)
            ramp->release(ri);
        ramp.reset();
    }
}
