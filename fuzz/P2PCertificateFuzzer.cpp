// Certificates and endpoint discriminators from outside bytes: what a
// certificate records stays inside its bytes, and a discriminator read
// back from its own serialization serializes the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/session/P2PCertificate.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"

namespace {

constexpr uint32_t kP2PCertificateHeapPages = 16384;  // 64 MiB

void checkCertificate(const uint8_t* data, uint32_t size) {
    P2PCertificate certificate;
    if (!certificate.parse(data, size))
        return;
    if (certificate.canonicalLength() > size || certificate.length() != size)
        std::abort();
    for (int32_t group : {2, 5, 14}) {
        uint32_t length = 0;
        const uint8_t* key = certificate.staticKey(group, &length);
        if (key && (key < certificate.bytes() || key + length > certificate.bytes() + size))
            std::abort();
        if (certificate.holdsStaticKeys() && certificate.supportsGroup(group) != (key != nullptr))
            std::abort();
    }
    const int32_t chosen = P2PCertificate::chooseGroup(&certificate, &certificate, 2);
    if (chosen != -1 && !certificate.supportsGroup(chosen))
        std::abort();
    P2PEndpointDiscriminator discriminator;
    if (!discriminator.setFromCertificate(&certificate) || !discriminator.matches(&certificate))
        std::abort();
}

void checkDiscriminator(const uint8_t* data, uint32_t size) {
    P2PEndpointDiscriminator discriminator;
    if (!discriminator.parse(data, int32_t(size)))
        return;
    P2PBuffer once, twice;
    P2PEndpointDiscriminator again;
    if (!discriminator.serialize(&once) || !again.parse(once.data(), int32_t(once.length())) ||
        !again.serialize(&twice) || !once.equalsBuffer(&twice))
        std::abort();
    const char* id = discriminator.peerID();
    uint32_t length = 0;
    discriminator.fingerprint(&length);
    if (id && strlen(id) != 2 * size_t(length))
        std::abort();
    P2PEndpointDiscriminator byID;
    if (id && !byID.setPeerID(id))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PCertificateHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    auto* copy = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    std::memcpy(copy, data, size);
    checkCertificate(copy, uint32_t(size));
    checkDiscriminator(copy, uint32_t(size));
    std::free(copy);
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
