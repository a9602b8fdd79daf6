// The seeds of a comparison over random scenes: 0 .. count-1, then the
// named seeds (scenes that once found a fault). Under AddressSanitizer,
// where the unoptimised rasterizer paints some ten times slower, every
// fourth seed of the range and all the named ones: the Release suite
// compares every scene, and the sanitizers need each path run, not each
// scene.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILERUNNER_SCENE_SEEDS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TILERUNNER_SCENE_SEEDS_SANITIZED 1
#endif

inline std::vector<uint32_t> sceneSeeds(uint32_t count, std::initializer_list<uint32_t> named = {}) {
#if defined(TILERUNNER_SCENE_SEEDS_SANITIZED)
    constexpr uint32_t kStride = 4;
#else
    constexpr uint32_t kStride = 1;
#endif
    std::vector<uint32_t> seeds;
    for (uint32_t seed = 0; seed < count; seed += kStride)
        seeds.push_back(seed);
    seeds.insert(seeds.end(), named);
    return seeds;
}
