#include "net/p2p/session/P2PFlowMetadata.h"

#include <cstring>

#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/Vlu.h"

void P2PFlowMetadata::initStreamMetadata(int32_t flag, int32_t streamID) {
    m_kind = kStream;
    m_flag = flag;
    m_value = streamID;
    m_present = 1;
}

void P2PFlowMetadata::initEmptyMetadata() {
    m_kind = kNone;
    m_flag = 0;
    m_value = 0;
    m_present = 0;
}

int P2PFlowMetadata::setMetadataKind(int32_t kind) {
    if (m_kind != kNone || kind == kStream)
        return 0;
    m_kind = kind;
    return 1;
}

int P2PFlowMetadata::metadataStreamID(int32_t* out) const {
    if (!(m_present & 1))
        return 0;
    if (out)
        *out = m_value;
    return 1;
}

namespace {

constexpr uint8_t kStreamHasID = 0x04;
constexpr uint8_t kStreamFlag = 0x01;

}  // namespace

bool P2PFlowMetadataCodec::isGroupCoreCode(int32_t code) {
    switch (code) {
    case 17: case 18: case 21: case 24: case 25: case 28: case 29:
        return true;
    default:
        return false;
    }
}

int P2PFlowMetadataCodec::encodeMetadata(const P2PFlowMetadata* metadata, uint8_t** bytes, uint32_t* length) {
    if (!metadata || !bytes || !length)
        return 0;
    uint8_t out[2 + 1 + 10];
    uint32_t count = 2;
    const bool present = metadata->m_present & 1;
    switch (metadata->m_kind) {
    case P2PFlowMetadata::kStream:
        out[0] = 'T', out[1] = 'C';
        out[2] = uint8_t((present ? kStreamHasID : 0) | (metadata->m_flag == 1 ? kStreamFlag : 0));
        count = 3;
        if (present)
            count += uint32_t(vluWrite(uint32_t(metadata->m_value), out + count));
        break;
    case P2PFlowMetadata::kGroupConnection: out[0] = 'G', out[1] = 'C'; break;
    case P2PFlowMetadata::kGroupControl: out[0] = 'F', out[1] = 'C'; break;
    case P2PFlowMetadata::kGroupData: out[0] = 'F', out[1] = 'D'; break;
    case P2PFlowMetadata::kRelay:
        out[0] = 'G', out[1] = 'R';
        count += uint32_t(vluWrite(uint32_t(metadata->m_value), out + count));
        break;
    case P2PFlowMetadata::kGroupCoreFlow:
        if (!isGroupCoreCode(metadata->m_value))
            return 0;
        out[0] = 'G', out[1] = 'F', out[2] = uint8_t(metadata->m_value);
        count = 3;
        break;
    default:
        return 0;
    }
    *bytes = static_cast<uint8_t*>(p2pMalloc(count));
    std::memcpy(*bytes, out, count);
    *length = count;
    return 1;
}

int P2PFlowMetadataCodec::decodeMetadata(const uint8_t* bytes, uint32_t length, P2PFlowMetadata** out) {
    if (!bytes || length < 2 || !out)
        return 0;
    const uint8_t* end = bytes + length;
    const char a = char(bytes[0]), b = char(bytes[1]);
    int32_t kind = P2PFlowMetadata::kNone;
    int32_t value = 0, flag = 0;
    uint8_t present = 0;
    if (a == 'T' && b == 'C') {
        if (length < 3)
            return 0;
        flag = bytes[2] & kStreamFlag;
        if (bytes[2] & kStreamHasID) {
            uint32_t id = 0;
            if (!vluRead32(bytes + 3, &id, end))
                return 0;
            value = int32_t(id);
            present = 1;
        }
        kind = P2PFlowMetadata::kStream;
    } else if (a == 'G' && b == 'R') {
        uint32_t relay = 0;
        if (length < 3 || !vluRead32(bytes + 2, &relay, end))
            return 0;
        return makeRelayMetadata(int32_t(relay), out);
    } else if (m_acceptsGroupFlows && a == 'G' && b == 'C') {
        kind = P2PFlowMetadata::kGroupConnection;
    } else if (m_acceptsGroupFlows && a == 'F' && b == 'C') {
        kind = P2PFlowMetadata::kGroupControl;
    } else if (m_acceptsGroupFlows && a == 'F' && b == 'D') {
        kind = P2PFlowMetadata::kGroupData;
    } else if (m_acceptsGroupFlows && a == 'G' && b == 'F') {
        if (length < 3 || !isGroupCoreCode(bytes[2]))
            return 0;
        kind = P2PFlowMetadata::kGroupCoreFlow;
        value = bytes[2];
        present = 1;
    } else {
        return 0;
    }
    auto* metadata = new P2PFlowMetadata;
    metadata->m_kind = kind;
    metadata->m_value = value;
    metadata->m_flag = flag;
    metadata->m_present = present;
    *out = metadata;
    return 1;
}

void P2PFlowMetadataCodec::releaseMetadata(P2PFlowMetadata* metadata) {
    release(metadata);
}

int P2PFlowMetadataCodec::relayValue(const P2PFlowMetadata* metadata, int32_t* value) {
    if (!metadata || metadata->m_kind != P2PFlowMetadata::kRelay)
        return 0;
    if (value)
        *value = metadata->m_value;
    return 1;
}

int P2PFlowMetadataCodec::makeRelayMetadata(int32_t value, P2PFlowMetadata** out) {
    if (!out)
        return 0;
    auto* metadata = new P2PFlowMetadata;
    metadata->m_kind = P2PFlowMetadata::kRelay;
    metadata->m_value = value;
    metadata->m_present = 1;
    *out = metadata;
    return 1;
}

int P2PFlowMetadataCodec::metadataForType(int32_t code, P2PFlowMetadata** out) {
    if (!out || !isGroupCoreCode(code))
        return 0;
    auto* metadata = new P2PFlowMetadata;
    metadata->m_kind = P2PFlowMetadata::kGroupCoreFlow;
    metadata->m_value = code;
    metadata->m_present = 1;
    *out = metadata;
    return 1;
}

int P2PFlowMetadataCodec::decodeType(const P2PFlowMetadata* metadata, int32_t* code) {
    if (!metadata || metadata->m_kind != P2PFlowMetadata::kGroupCoreFlow || !code)
        return 0;
    *code = metadata->m_value;
    return 1;
}
