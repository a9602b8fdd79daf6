// libFuzzer target for the header block of an HTTP request (the upload
// job's and the tunnel's lines). The first byte is the declared body
// length, the rest the block, then the body is appended in pieces of the
// block's bytes. A built request must have no empty name or value, no name
// twice (names ignore case) and "Content-Length" equal to the declared
// length; the body never holds more than that. A crash, a sanitizer report
// or a broken rule is a finding.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http/CFHttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int32_t length = data[0];
    const std::string block(reinterpret_cast<const char*>(data + 1), size - 1);
    CFHttpRequest request(nullptr);
    request.setTarget("127.0.0.1", 80, false);
    if (request.prepare("/", block.c_str(), length, "POST")) {
        const auto& fields = request.headerFields();
        for (size_t i = 0; i < fields.size(); i++) {
            if (fields[i].first.empty() || fields[i].second.empty())
                std::abort();
            for (size_t j = i + 1; j < fields.size(); j++) {
                if (strcasecmp(fields[i].first.c_str(), fields[j].first.c_str()) == 0)
                    std::abort();
            }
        }
        const std::string* declared = request.headerValue("Content-Length");
        if (declared == nullptr || *declared != std::to_string(length))
            std::abort();
    }
    for (size_t at = 1; at < size; at += 7)
        request.appendBody(data + at, int32_t(size - at < 7 ? size - at : 7));
    if (request.bodyLength() > length || request.body().size() != size_t(length))
        std::abort();
    return 0;
}
