// Packet bodies from outside bytes in every negotiated mode (the first byte
// picks HMAC length and sequence numbers): deciphering never writes past
// its output, and what one end enciphers its mirror deciphers back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/session/P2PSessionCrypto.h"

namespace {

constexpr uint32_t kP2PPacketBodyHeapPages = 16384;  // 64 MiB
constexpr uint32_t kPacketBuffer = 8192;
const uint8_t kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
const uint32_t kHmacLengths[4] = {0, 4, 10, 32};

// Both directions under one key, so a session reads what it writes.
void configure(P2PSessionCrypto* session, uint8_t mode) {
    const uint32_t hmac = kHmacLengths[mode & 3];
    if (hmac) {
        session->setSendHmac(P2PSessionCrypto::kSendOnRequest, int32_t(hmac));
        session->acceptHmacAnswer(P2PSessionCrypto::kFlagAskPeer | P2PSessionCrypto::kFlagSendAlways, hmac);
    }
    if (mode & 4) {
        session->setSequenceModes(P2PSessionCrypto::kSendOnRequest, P2PSessionCrypto::kReceiveAsk);
        session->acceptSequenceAnswer(P2PSessionCrypto::kFlagAskPeer | P2PSessionCrypto::kFlagSendAlways);
    }
    session->setKey(kKey, P2PAes::kKey128);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PPacketBodyHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2 * kPacketBuffer)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        P2PSessionCrypto session;
        configure(&session, data[0]);
        const uint32_t length = uint32_t(size - 1);
        auto* body = static_cast<uint8_t*>(std::malloc(length + 1));
        std::memcpy(body, data + 1, length);
        // The output is exactly as large as the engine's packet buffer.
        auto* out = static_cast<uint8_t*>(std::malloc(kPacketBuffer));
        uint32_t outLength = 0;
        if (session.decryptPacket(body, length, out, kPacketBuffer, &outLength) && outLength > kPacketBuffer)
            std::abort();
        if (length <= kPacketBuffer - 16) {
            auto* packet = static_cast<uint8_t*>(std::malloc(length + P2PSessionCrypto::kPaddingRoom));
            auto* sealed = static_cast<uint8_t*>(std::malloc(length + P2PSessionCrypto::kMaxOverhead));
            std::memcpy(packet, body, length);
            uint32_t sealedLength = 0;
            session.encryptPacket(packet, length, sealed, &sealedLength);
            P2PSessionCrypto mirror;
            configure(&mirror, data[0]);
            if (length > 0 &&
                (!mirror.decryptPacket(sealed, sealedLength, out, kPacketBuffer, &outLength) || outLength < length ||
                 std::memcmp(out, body, length) != 0))
                std::abort();
            std::free(packet);
            std::free(sealed);
        }
        std::free(out);
        std::free(body);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
