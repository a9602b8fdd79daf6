// libFuzzer target for the framing of XML socket messages. The first byte
// chooses the code-page setting and seeds the cuts; the rest is the byte
// stream, delivered once whole and once in pieces at the chosen cuts. Both
// deliveries must give the same messages and leave the same bytes waiting;
// a crash, a sanitizer report (a UTF-16 message read past its end) or a
// difference is a finding.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/XMLSocketFraming.h"

namespace {

std::vector<std::string> deliverInPieces(XMLSocketFraming& framing, const uint8_t* data, size_t size,
                                         bool useCodePage, uint32_t seed) {
    std::vector<std::string> messages;
    auto keep = [&](const std::string& message) { messages.push_back(message); };
    size_t position = 0;
    while (position < size) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min(size - position, size_t(seed >> 16) % 9);
        framing.receive(data + position, piece, useCodePage, keep);
        position += piece;
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool useCodePage = (data[0] & 1) != 0;
    const uint32_t seed = data[0];
    data++;
    size--;
    XMLSocketFraming whole;
    std::vector<std::string> expected;
    whole.receive(data, size, useCodePage, [&](const std::string& message) { expected.push_back(message); });
    XMLSocketFraming pieces;
    if (deliverInPieces(pieces, data, size, useCodePage, seed) != expected ||
        pieces.pendingBytes() != whole.pendingBytes())
        std::abort();
    return 0;
}
