// Flow metadata: the short blob in a user flow's first message that says
// what the flow is for, and so who receives it: the connection's streams
// (kind 1), the group object (kinds 2 to 4), the group's relay handling
// (kind -1) or one of the group core's own flows (kind 5, by its
// flow-type code).
//
// Wire forms (no length prefix; the flow layer frames them):
//   1   'T' 'C' flags [VLU stream ID]   flags 0x04: an ID follows, 0x01: flag 1
//   2   'G' 'C'                         group connection flow
//   3   'F' 'C'                         group control flow
//   4   'F' 'D'                         group data flow
//   -1  'G' 'R' VLU value               relay flow
//   5   'G' 'F' code                    group core flow; code one of
//                                       17 multicast partner, 18 multicast data,
//                                       21 replication, 24 post control,
//                                       25 post data, 28 membership, 29 routing
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PFlowMetadata : public P2PObject {
public:
    enum Kind : int32_t {
        kNone = 0,
        kStream = 1,
        kGroupConnection = 2,
        kGroupControl = 3,
        kGroupData = 4,
        kGroupCoreFlow = 5,
        kRelay = -1,
    };

    // Kind 1 with the stream ID present.
    void initStreamMetadata(int32_t flag, int32_t streamID);
    void initEmptyMetadata();
    // Only on a kind 0 record, and never to kind 1 (a stream record needs
    // its ID); otherwise 0 and nothing changes.
    int setMetadataKind(int32_t kind);

    int32_t metadataKind() const { return m_kind; }
    // 0 when no value is present.
    int metadataStreamID(int32_t* out) const;
    int32_t metadataFlag() const { return m_flag; }

private:
    friend class P2PFlowMetadataCodec;

    int32_t m_kind = kNone;
    int32_t m_value = 0;
    int32_t m_flag = 0;
    uint8_t m_present = 0;
};

class P2PFlowMetadataCodec {
public:
    // The player's connection accepts group flows.
    explicit P2PFlowMetadataCodec(bool acceptsGroupFlows) : m_acceptsGroupFlows(acceptsGroupFlows) {}
    virtual ~P2PFlowMetadataCodec() = default;

    // The bytes in memory from p2pMalloc.
    virtual int encodeMetadata(const P2PFlowMetadata* metadata, uint8_t** bytes, uint32_t* length);
    // A new record (a reference for the caller), or 0.
    virtual int decodeMetadata(const uint8_t* bytes, uint32_t length, P2PFlowMetadata** out);
    virtual void releaseMetadata(P2PFlowMetadata* metadata);
    virtual int relayValue(const P2PFlowMetadata* metadata, int32_t* value);
    virtual int makeRelayMetadata(int32_t value, P2PFlowMetadata** out);

    // The group core's flows by flow-type code: 0 for a code not in the
    // table or a record of another kind.
    int metadataForType(int32_t code, P2PFlowMetadata** out);
    int decodeType(const P2PFlowMetadata* metadata, int32_t* code);

private:
    static bool isGroupCoreCode(int32_t code);

    bool m_acceptsGroupFlows;
};
