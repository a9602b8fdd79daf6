#include "render/gpu/context/SampleLevels.h"

namespace {

enum class Contest { kWin, kTie, kLose };

// The rules by which a configuration takes its level's entry.
Contest compete(const SampleConfig& entry, const SampleConfig& candidate, int32_t level) {
    if (entry.level == 0)
        return Contest::kWin;
    if (entry.samples != candidate.samples) {
        if (entry.samples < 2 && entry.samples < candidate.samples)
            return Contest::kWin;
        if (candidate.samples < 2 && candidate.samples < entry.samples)
            return Contest::kLose;
    }
    if (entry.coverageSamples == candidate.coverageSamples) {
        if (entry.samples == candidate.samples)
            return Contest::kTie;
        const bool largerWins = level != 1 && candidate.coverageSamples < candidate.samples;
        return (candidate.samples > entry.samples) == largerWins ? Contest::kWin : Contest::kLose;
    }
    return candidate.coverageSamples > entry.coverageSamples ? Contest::kWin : Contest::kLose;
}

}  // namespace

int32_t sampleConfigLevel(const SampleConfig& config) {
    if (config.samples < 2 && config.coverageSamples < 2)
        return 0;
    if (config.coverageSamples < 5 && config.samples < 3)
        return 1;
    if (config.coverageSamples < 9 && config.samples < 5)
        return 2;
    return 3;
}

void sortSampleConfigsIntoLevels(std::vector<SampleConfig>& configs, const GLCapabilities& caps,
                                 SampleLevelTable& table) {
    for (auto& set : table)
        for (SampleConfig& entry : set)
            entry = SampleConfig{};
    for (SampleConfig& config : configs) {
        config.level = sampleConfigLevel(config);
        if (config.level == 0 || config.level > caps.maxAntialiasLevel)
            continue;
        for (int set = kLevelSetLayer; set <= kLevelSetOffscreen; set++) {
            const bool samplesAllowed = set == kLevelSetLayer ? caps.allowLayerSamples : caps.allowSamples;
            const bool coverageAllowed = set == kLevelSetLayer ? caps.allowLayerCoverage : caps.allowCoverage;
            if ((config.samples >= 2 && !samplesAllowed) || (config.coverageSamples >= 2 && !coverageAllowed))
                continue;
            SampleConfig& entry = table[set][config.level];
            const Contest outcome = compete(entry, config, config.level);
            if (outcome == Contest::kLose)
                continue;
            if (outcome == Contest::kWin)
                entry = config;
            for (int32_t level = 1; level < kLevelCount; level++) {
                if (table[set][level].level != 0 || table[set][level - 1].level == 0)
                    continue;
                SampleConfig copy = table[set][level - 1];
                if (caps.fillSupersample && level <= caps.maxAntialiasLevel && copy.supersampleFactor == 0) {
                    copy.supersampleFactor = 4;
                    copy.level++;
                }
                table[set][level] = copy;
            }
        }
    }
}
