// libFuzzer target for proxy auto-discovery replies as any host on the
// local network may send them: the datagram is judged as a reply, and a
// datagram that parses as a message must serialize to bytes that parse
// again. A crash, a sanitizer report or a failed re-parse is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/socket/ZpadMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto response = acceptZpadReply(data, size);
    if (response.has_value() && response->proxyPort == 0)
        std::abort();
    ZpadMessage message;
    if (message.parse(data, size)) {
        const std::vector<uint8_t> again = message.serialize();
        ZpadMessage reparsed;
        if (!reparsed.parse(again.data(), again.size()))
            std::abort();
    }
    return 0;
}
