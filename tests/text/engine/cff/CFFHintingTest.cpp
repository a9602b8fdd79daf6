// CFF hinting pieces: darkening by stem width and size, zones from blue
// values with the BlueScale cap and overshoot suppression, and ghost stems
// in the hint map.
#include <gtest/gtest.h>

#include "text/engine/cff/CFFHinting.h"

namespace {

constexpr int32_t kOne = 65536;

TEST(CFFHintingTest, DarkeningFollowsStemWidthTimesSize) {
    // A 60-unit stem in a 1000-unit em: 720 at 12 px, 2400 at 40 px.
    int32_t at12 = darkeningAmount(kOne, 12 * kOne, 60 * kOne, 0, true);
    EXPECT_NEAR(at12, int32_t((525.0 / 12 - 15) / 2 * kOne), 2);
    EXPECT_EQ(darkeningAmount(kOne, 40 * kOne, 60 * kOne, 0, true), 0);
    EXPECT_EQ(darkeningAmount(kOne, 12 * kOne, 60 * kOne, 0, false), 0);
    // Tiny sizes count as 4 px.
    EXPECT_EQ(darkeningAmount(kOne, 2 * kOne, 60 * kOne, 0, true), darkeningAmount(kOne, 4 * kOne, 60 * kOne, 0, true));
}

CFFPrivateValues privateWithBlues(std::initializer_list<int32_t> blues) {
    CFFPrivateValues v;
    resetPrivateValues(&v);
    for (int32_t b : blues)
        v.blueValues[v.blueCount++] = b * kOne;
    return v;
}

TEST(CFFHintingTest, ZonesFromBlueValues) {
    CFFPrivateValues v = privateWithBlues({-20, 0, 680, 700});
    BlueZones zones;
    int32_t scale = kOne / 10;  // 100 px per 1000 units
    buildBlueZones(&zones, &v, scale, 0, false);
    ASSERT_EQ(zones.count, 2);
    EXPECT_TRUE(zones.zones[0].isBottom);
    EXPECT_EQ(zones.zones[0].reference, 0);
    EXPECT_EQ(zones.zones[1].reference, 680 * kOne);
    EXPECT_EQ(zones.zones[1].device, 68 * kOne);
    EXPECT_FALSE(zones.suppressOvershoot);
}

TEST(CFFHintingTest, TallZonesCapTheBlueScale) {
    CFFPrivateValues v = privateWithBlues({-30, 0, 500, 530});
    BlueZones zones;
    buildBlueZones(&zones, &v, 786, 0, false);  // 12 px per 1000 units
    EXPECT_EQ(zones.blueScale, kOne / 30 + 1);
    EXPECT_TRUE(zones.suppressOvershoot);
    EXPECT_GT(zones.overshoot, 0);
    buildBlueZones(&zones, &v, 786, 0, true);
    EXPECT_EQ(zones.overshoot, 0);
}

TEST(CFFHintingTest, TopGhostStemCapturesOnlyItsTopEdge) {
    CFFPrivateValues v = privateWithBlues({-20, 0, 500, 515});
    BlueZones zones;
    buildBlueZones(&zones, &v, 786, 0, false);
    StemList stems{};
    stems.edges[0][0] = 510 * kOne;
    stems.edges[0][1] = 489 * kOne;  // width -21
    stems.count = 1;
    HintMap map;
    buildHintMap(&map, &stems, nullptr, 0, &zones, 786, 0);
    int32_t ghosts = 0;
    for (int32_t i = 0; i < map.count; ++i) {
        if (map.edges[i].hintIndex != 0)
            continue;
        ++ghosts;
        EXPECT_EQ(map.edges[i].flags, uint32_t(kEdgeGhost | kEdgeTop | kEdgeCaptured));
        EXPECT_EQ(map.edges[i].design, 510 * kOne);
        EXPECT_EQ(map.edges[i].device, zones.zones[1].device);
    }
    EXPECT_EQ(ghosts, 1);
    // Coordinates between the edges map monotonically.
    int32_t previous = INT32_MIN;
    for (int32_t y = -40; y <= 600; y += 10) {
        int32_t device = mapHintedCoordinate(&map, y * kOne);
        EXPECT_GE(device, previous);
        previous = device;
    }
}

TEST(CFFHintingTest, StemEdgesLandOnWholePixels) {
    StemList stems{};
    stems.edges[0][0] = 100 * kOne;
    stems.edges[0][1] = 160 * kOne;
    stems.count = 1;
    HintMap map;
    buildHintMap(&map, &stems, nullptr, 0, nullptr, 786, 0);
    ASSERT_EQ(map.count, 2);
    EXPECT_EQ(map.edges[0].device % kOne, 0);
    EXPECT_EQ(map.edges[1].device - map.edges[0].device, kOne);
    EXPECT_EQ(mapHintedCoordinate(&map, 160 * kOne), map.edges[1].device);
}

}  // namespace
