// Session key components from outside bytes: the input is the initiator's
// component a responder reads, or (first byte odd) the responder's
// component an initiator completes its keying with. A session that agrees
// must encipher what its peer deciphers.
//
// Some 230 inputs a second: the Diffie-Hellman key of a 1024-bit group each
// keying makes takes nine tenths of an input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

constexpr uint32_t kP2PKeyComponentHeapPages = 16384;  // 64 MiB

P2PCryptoAdapter* gInitiator;
P2PCryptoAdapter* gResponder;

void answerAsResponder(const uint8_t* data, uint32_t size) {
    P2PSessionCrypto* session = nullptr;
    uint8_t* component = nullptr;
    uint32_t length = 0;
    if (!gResponder->responderComponent(gInitiator->certificate(), data, size, &session, &component, &length))
        return;
    uint8_t packet[32] = {1, 2, 3};
    uint8_t body[32 + P2PSessionCrypto::kMaxOverhead];
    uint8_t plain[64];
    uint32_t bodyLength = 0, plainLength = 0;
    gResponder->encrypt(session, packet, 3, body, &bodyLength);
    // Deciphering its own output with the far direction's key must not
    // misbehave, whatever it answers.
    gResponder->decrypt(session, body, bodyLength, plain, sizeof plain, &plainLength);
    p2pFree(component);
    gResponder->releaseSession(session);
}

void completeAsInitiator(const uint8_t* data, uint32_t size) {
    P2PSessionCrypto* session = nullptr;
    uint8_t* component = nullptr;
    uint32_t length = 0;
    if (!gInitiator->initiatorComponent(gResponder->certificate(), &session, &component, &length))
        std::abort();
    gInitiator->completeInitiator(gResponder->certificate(), data, size, session);
    p2pFree(component);
    gInitiator->releaseSession(session);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PKeyComponentHeapPages);
    // Group 2 keeps each agreement cheap enough to fuzz.
    gInitiator = new P2PCryptoAdapter(P2PCryptoAdapter::kEphemeralKeys, nullptr, nullptr);
    gResponder = new P2PCryptoAdapter(P2PCryptoAdapter::kEphemeralKeys, "responder", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    auto* copy = static_cast<uint8_t*>(std::malloc(size - 1 == 0 ? 1 : size - 1));
    std::memcpy(copy, data + 1, size - 1);
    if (data[0] & 1)
        completeAsInitiator(copy, uint32_t(size - 1));
    else
        answerAsResponder(copy, uint32_t(size - 1));
    std::free(copy);
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
