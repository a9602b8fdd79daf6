#include "render/gpu/context/DrawableFormatChoice.h"

#include <algorithm>

#include "render/gpu/context/GLPlatformContext.h"

namespace {

constexpr int32_t kNoMeasure = 9999;

// What a format misses or has beyond the wanted bits, in the order they
// are compared.
struct FormatMeasures {
    std::array<int32_t, 8> values{kNoMeasure, kNoMeasure, kNoMeasure, kNoMeasure,
                                  kNoMeasure, kNoMeasure, kNoMeasure, kNoMeasure};
};

int32_t deficit(int32_t wanted, int32_t available) {
    return available < wanted ? wanted - available : 0;
}

int32_t excess(int32_t wanted, int32_t available) {
    return available > wanted ? available - wanted : 0;
}

bool meetsLevel(const RenderTargetFormat& format, int32_t level) {
    const int32_t samples = format.samples;
    const int32_t coverage = format.coverageSamples;
    switch (level) {
        case 0:
            return samples == 0 && coverage == 0;
        case 1:
            return coverage <= 5 && ((samples >= 2 && samples <= 4) || (samples <= 1 && coverage >= 2));
        default:
            return coverage <= 16 && ((samples >= 4 && samples <= 16) || (samples <= 3 && coverage >= 6));
    }
}

enum class Verdict { kWins, kLoses, kUndecided };

// The sample and coverage rules of the levels above 0.
Verdict compareSamples(const RenderTargetFormat& best, const RenderTargetFormat& candidate, int32_t level) {
    if (best.samples != candidate.samples) {
        if (best.samples < 4 && best.samples < candidate.samples)
            return Verdict::kWins;
        if (candidate.samples < 4 && candidate.samples < best.samples)
            return Verdict::kLoses;
    }
    if (best.coverageSamples != candidate.coverageSamples)
        return candidate.coverageSamples > best.coverageSamples ? Verdict::kWins : Verdict::kLoses;
    if (best.samples == candidate.samples)
        return Verdict::kUndecided;
    const bool fewerWin = level == 1 || candidate.samples <= candidate.coverageSamples;
    return (candidate.samples < best.samples) == fewerWin ? Verdict::kWins : Verdict::kLoses;
}

}  // namespace

int32_t DrawableFormatChoice::levelForQuality(int32_t quality, int32_t maxLevel) {
    const int32_t level = quality < 2 ? 0 : quality == 2 ? 1 : 2;
    return std::min(level, maxLevel);
}

bool DrawableFormatChoice::setLevelForQuality(int32_t quality, int32_t maxLevel) {
    const int32_t level = levelForQuality(quality, maxLevel);
    if (level == m_antialiasLevel)
        return false;
    m_antialiasLevel = level;
    return true;
}

int32_t DrawableFormatChoice::scoreFormats(const GLPlatformContext& platform, const FormatWants& wants,
                                           const RenderTargetFormat* formats, int32_t count, int32_t level,
                                           bool screen) {
    const GLCapabilities& caps = platform.caps();
    const SurfaceConfig& config = platform.config();
    int32_t wantedDepth = 0;
    int32_t wantedStencil = 0;
    if (wants.depthAndStencil) {
        wantedDepth = 24;
        wantedStencil = 8;
    } else if (wants.renderKind == 2 && !screen) {
        wantedDepth = 8;
        wantedStencil = 8;
    }

    int32_t bestIndex = -1;
    RenderTargetFormat best{0, 0, 0, 0, 0, 0, 0, 0, 0, false, -1};
    FormatMeasures bestMeasures;
    for (int32_t i = 0; i < count; i++) {
        const RenderTargetFormat& format = formats[i];
        if (caps.exactColour && (format.redBits != config.redBits || format.greenBits != config.greenBits ||
                                 format.blueBits != config.blueBits))
            continue;
        if (caps.exactAlpha && format.alphaBits != config.alphaBits)
            continue;
        if ((wantedDepth != 0) != (format.depthBits != 0) ||
            (wantedStencil != 0) != (format.stencilBits != 0))
            continue;
        if ((format.samples > 0 && !caps.allowSamples) || (format.coverageSamples > 0 && !caps.allowCoverage))
            continue;
        if (!meetsLevel(format, level) || (format.retainedBacking && !caps.allowRetained))
            continue;

        const FormatMeasures measures{{
            deficit(config.redBits, format.redBits) + deficit(config.greenBits, format.greenBits) +
                deficit(config.blueBits, format.blueBits),
            excess(config.redBits, format.redBits) + excess(config.greenBits, format.greenBits) +
                excess(config.blueBits, format.blueBits),
            deficit(config.alphaBits, format.alphaBits),
            excess(config.alphaBits, format.alphaBits),
            deficit(wantedStencil, format.stencilBits),
            excess(wantedStencil, format.stencilBits),
            deficit(wantedDepth, format.depthBits),
            excess(wantedDepth, format.depthBits),
        }};
        Verdict verdict = Verdict::kUndecided;
        if (format.retainedBacking != best.retainedBacking)
            verdict = format.retainedBacking ? Verdict::kWins : Verdict::kLoses;
        if (verdict == Verdict::kUndecided && level > 0)
            verdict = compareSamples(best, format, level);
        if (verdict == Verdict::kUndecided) {
            for (size_t m = 0; m < measures.values.size() && verdict == Verdict::kUndecided; m++) {
                if (measures.values[m] != bestMeasures.values[m])
                    verdict = measures.values[m] < bestMeasures.values[m] ? Verdict::kWins : Verdict::kLoses;
            }
        }
        if (verdict == Verdict::kWins) {
            bestIndex = i;
            best = format;
            bestMeasures = measures;
        }
    }
    return bestIndex;
}

bool DrawableFormatChoice::selectFormats(GLPlatformContext& platform, const FormatWants& wants,
                                         bool useOffscreen) {
    const SurfaceConfig& config = platform.config();
    const int32_t selector = config.fullScreen ? 1 : !config.presentable ? 2 : 0;
    int32_t count = 0;
    const RenderTargetFormat* formats = platform.formats(selector, count);
    if (formats == nullptr || count == 0)
        return false;
    const int32_t maxLevel = std::min(platform.caps().maxAntialiasLevel, kMaxAntialiasLevel);
    for (int32_t slot = 0; slot < 4; slot++)
        m_chosen[size_t(slot)] = -1;
    for (int32_t level = 0; level <= maxLevel; level++) {
        const int32_t index = scoreFormats(platform, wants, formats, count, level, false);
        m_chosen[size_t(level)] = index;
        if (index >= 0)
            m_records[size_t(level)] = formats[index];
    }
    const int32_t screen = scoreFormats(platform, wants, formats, count, 0, true);
    m_chosen[kScreen] = screen;
    if (screen >= 0)
        m_records[kScreen] = formats[screen];
    if (useOffscreen && screen < 0)
        return false;
    m_formatSet = selector;
    return true;
}

bool DrawableFormatChoice::applyFormat(GLPlatformContext& platform, bool useOffscreen,
                                       AppliedFormat& applied) {
    if (m_formatSet < 0)
        return true;
    int32_t level = m_antialiasLevel;
    bool offscreen = useOffscreen;
    for (; level > 0; level--) {
        if (!useOffscreen && m_chosen[size_t(level)] >= 0) {
            offscreen = false;
            break;
        }
        if (platform.levelEntry(kLevelSetOffscreen, level).level != 0) {
            offscreen = true;
            break;
        }
    }
    applied.level = level;
    applied.offscreen = offscreen;
    if (!offscreen) {
        const RenderTargetFormat& format = m_records[size_t(level)];
        applied.retainsContents = format.retainedBacking;
        applied.multisampled = format.samples >= 2 && format.coverageSamples == 0;
        return platform.selectFormat(m_formatSet, m_chosen[size_t(level)]);
    }
    applied.retainsContents = m_records[kScreen].retainedBacking;
    applied.multisampled = platform.levelEntry(kLevelSetOffscreen, level).coverageFlag != 0;
    return platform.selectFormat(m_formatSet, m_chosen[kScreen]);
}
