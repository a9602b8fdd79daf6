// STUN messages through the TURN client: the input is a datagram from the
// server (first byte odd: with the latest request's transaction ID written
// in, so responses are taken) while an Allocate is outstanding; then a
// datagram goes out through the relay when one was allocated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/rtmfp/P2PTurnClient.h"

namespace {

constexpr uint32_t kP2PTurnHeapPages = 16384;  // 64 MiB

class StillPeerPlatform : public RtmfpPlatform {
public:
    uint32_t currentTimeMs() override { return 0; }
};

class Socket : public P2PTurnSocketListener {
public:
    void onAllocated(P2PTurnClient*, void*) override {}
    void onAllocationFailed(P2PTurnClient*, void*) override {}
    void onDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length, const uint8_t* from,
                    uint32_t fromLength, int) override {
        // Touch every byte handed on: a bad length meets the sanitizer.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < length; i++)
            sum = uint8_t(sum + bytes[i]);
        for (uint32_t i = 0; i < fromLength; i++)
            sum = uint8_t(sum + from[i]);
    }
    void sendDatagram(P2PTurnClient*, void*, const uint8_t* bytes, uint32_t length, const uint8_t*,
                      uint32_t) override {
        if (length >= 20)
            std::memcpy(lastTransaction, bytes + 8, 12);
    }
    uint8_t lastTransaction[12] = {};
};

StillPeerPlatform gClock;
P2PCryptoAdapter* gCrypto;
FlowListener gDelegate;
P2PFlowMetadataCodec gCodec(true);
const uint8_t kServer[16] = {16, 2, 0x0D, 0x96, 127, 0, 0, 1};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PTurnHeapPages);
    gCrypto = new P2PCryptoAdapter(P2PCryptoAdapter::kStaticKey, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        Socket socket;
        auto* instance = new RtmfpInstance(&gClock, &gDelegate, gCrypto, &gCodec);
        auto* client = new P2PTurnClient(instance, &socket, nullptr);
        client->setServer(kServer, (data[0] & 2) ? P2PAddress::kFamilyIPv6 : P2PAddress::kFamilyIPv4);
        instance->runTimers();
        const uint32_t length = uint32_t(size - 1);
        auto* datagram = static_cast<uint8_t*>(std::malloc(length + 1));
        std::memcpy(datagram, data + 1, length);
        if ((data[0] & 1) && length >= 20)
            std::memcpy(datagram + 8, socket.lastTransaction, 12);
        client->receive(datagram, length, kServer, sizeof kServer, 0);
        const uint8_t peer[16] = {16, 2, 0x07, 0x8F, 192, 0, 2, 1};
        client->sendTo(datagram, length, peer);
        uint8_t relayed[28];
        size_t relayedLength = sizeof relayed;
        client->relayedAddress(relayed, &relayedLength);
        std::free(datagram);
        client->close();
        release(client);
        release(instance);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
