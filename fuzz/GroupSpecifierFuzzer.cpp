// libFuzzer target for group specifier texts. An input whose first byte is
// even is written out as "G:" and the hexadecimal of the rest (so the
// option reader is reached), an odd one is taken as the text itself. A
// crash, a sanitizer report, or a read specifier that breaks what joining
// relies on (its kind, its canonical prefix, a 64-digit group ID, only
// multicast addresses with a port of 1024 or more) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzHeap.h"
#include "net/p2p/group/GroupSpecifier.h"
#include "net/p2p/group/P2PMulticastAddress.h"

// Multicast addresses are allocated through the player's allocator, which
// needs the page heap.
constexpr uint32_t kGroupSpecifierHeapPages = 4096;  // 16 MiB

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kGroupSpecifierHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string text;
    if (data[0] % 2 == 0) {
        static const char kDigits[] = "0123456789abcdef";
        text = "G:";
        for (size_t i = 1; i < size; ++i) {
            text.push_back(kDigits[data[i] >> 4]);
            text.push_back(kDigits[data[i] & 15]);
        }
    } else {
        text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    const int kind = specifierKind(text);
    GroupSpecifier specifier;
    if (!specifier.read(text))
        return 0;
    if (kind == 0 || (kind == 2) != specifier.has(GroupSpecifier::kPeerToPeerDisabled))
        std::abort();
    if (text.compare(0, specifier.canonicalText().size(), specifier.canonicalText()) != 0)
        std::abort();
    if (specifier.groupIdText().size() != 64 || specifier.version() > GroupSpecifier::kHighestVersion)
        std::abort();
    for (const P2PMulticastAddress* address : specifier.multicastAddresses()) {
        const uint8_t first = address->groupAddress().addressBytes()[0];
        const bool multicast = address->groupAddress().family() == P2PAddress::kFamilyIPv6 ? first == 0xFF
                                                                                            : (first & 0xF0) == 0xE0;
        if (!multicast || address->groupAddress().port() < P2PMulticastAddress::kLowestPort)
            std::abort();
    }
    (void)specifier.authorizes(true);
    (void)specifier.authorizes(false);
    return 0;
}
