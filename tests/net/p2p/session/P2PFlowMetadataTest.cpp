// Flow metadata in its wire forms and back.
#include <gtest/gtest.h>

#include <vector>

#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encoded(P2PFlowMetadataCodec& codec, const P2PFlowMetadata* metadata) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!codec.encodeMetadata(metadata, &bytes, &length))
        return {};
    Bytes copy(bytes, bytes + length);
    p2pFree(bytes);
    return copy;
}

TEST(P2PFlowMetadataTest, StreamMetadataRoundTrips) {
    P2PFlowMetadataCodec codec(true);
    const Bytes wire = {'T', 'C', 0x05, 0x82, 0x2C};
    P2PFlowMetadata* metadata = nullptr;
    ASSERT_TRUE(codec.decodeMetadata(wire.data(), uint32_t(wire.size()), &metadata));
    EXPECT_EQ(metadata->metadataKind(), 1);
    EXPECT_EQ(metadata->metadataFlag(), 1);
    int32_t stream = 0;
    ASSERT_TRUE(metadata->metadataStreamID(&stream));
    EXPECT_EQ(stream, 300);
    EXPECT_EQ(encoded(codec, metadata), wire);
    codec.releaseMetadata(metadata);

    P2PFlowMetadata made;
    made.initStreamMetadata(0, 300);
    EXPECT_EQ(encoded(codec, &made), (Bytes{'T', 'C', 0x04, 0x82, 0x2C}));
}

TEST(P2PFlowMetadataTest, DecodingTable) {
    P2PFlowMetadataCodec withGroups(true), withoutGroups(false);
    struct Case {
        Bytes wire;
        bool withGroups;
        bool withoutGroups;
        int32_t kind;
    };
    const Case cases[] = {
        {{'T', 'C'}, false, false, 0},
        {{'T', 'C', 0x04}, false, false, 0},
        {{'T', 'C', 0x04, 0x80}, false, false, 0},
        {{'T', 'C', 0x02}, true, true, 1},
        {{'G', 'C'}, true, false, 2},
        {{'F', 'C'}, true, false, 3},
        {{'F', 'D', 9}, true, false, 4},
        {{'G', 'R', 0x81, 0x00}, true, true, -1},
        {{'G', 'R'}, false, false, 0},
        {{'G', 'F', 22}, false, false, 0},
        {{'X', 'Y'}, false, false, 0},
        {{'T'}, false, false, 0},
    };
    for (const Case& c : cases) {
        for (bool groups : {true, false}) {
            P2PFlowMetadataCodec& codec = groups ? withGroups : withoutGroups;
            P2PFlowMetadata* metadata = nullptr;
            const bool decoded = codec.decodeMetadata(c.wire.data(), uint32_t(c.wire.size()), &metadata);
            EXPECT_EQ(decoded, groups ? c.withGroups : c.withoutGroups) << c.wire.size() << " " << groups;
            if (decoded) {
                EXPECT_EQ(metadata->metadataKind(), c.kind);
                codec.releaseMetadata(metadata);
            }
        }
    }
    P2PFlowMetadata* relay = nullptr;
    const Bytes relayWire = {'G', 'R', 0x81, 0x00};
    ASSERT_TRUE(withoutGroups.decodeMetadata(relayWire.data(), 4, &relay));
    int32_t value = 0;
    ASSERT_TRUE(withoutGroups.relayValue(relay, &value));
    EXPECT_EQ(value, 128);
    EXPECT_EQ(encoded(withoutGroups, relay), relayWire);
    withoutGroups.releaseMetadata(relay);
}

TEST(P2PFlowMetadataTest, KindIsSetOnlyOnce) {
    P2PFlowMetadata metadata;
    metadata.initEmptyMetadata();
    EXPECT_FALSE(metadata.setMetadataKind(1));
    EXPECT_EQ(metadata.metadataKind(), 0);
    EXPECT_TRUE(metadata.setMetadataKind(3));
    EXPECT_FALSE(metadata.setMetadataKind(2));
    EXPECT_EQ(metadata.metadataKind(), 3);
    EXPECT_FALSE(metadata.metadataStreamID(nullptr));
}

TEST(P2PFlowMetadataTest, GroupCoreCodesRoundTrip) {
    P2PFlowMetadataCodec codec(true), plain(false);
    std::vector<Bytes> seen;
    for (int32_t code : {17, 18, 21, 24, 25, 28, 29}) {
        P2PFlowMetadata* metadata = nullptr;
        ASSERT_TRUE(codec.metadataForType(code, &metadata));
        Bytes wire = encoded(codec, metadata);
        codec.releaseMetadata(metadata);
        ASSERT_EQ(wire.size(), 3u);
        for (const Bytes& other : seen)
            EXPECT_NE(wire, other);
        seen.push_back(wire);
        P2PFlowMetadata* back = nullptr;
        ASSERT_TRUE(codec.decodeMetadata(wire.data(), uint32_t(wire.size()), &back));
        int32_t decoded = 0;
        ASSERT_TRUE(codec.decodeType(back, &decoded));
        EXPECT_EQ(decoded, code);
        codec.releaseMetadata(back);
        EXPECT_FALSE(plain.decodeMetadata(wire.data(), uint32_t(wire.size()), &back));
    }
    P2PFlowMetadata* none = nullptr;
    EXPECT_FALSE(codec.metadataForType(20, &none));
    P2PFlowMetadata stream;
    stream.initStreamMetadata(0, 1);
    int32_t code = 0;
    EXPECT_FALSE(codec.decodeType(&stream, &code));
}

}  // namespace
