// libFuzzer target for the multipart test of request bodies: the input's
// first line is the Content-Type, the rest the body. Any answer but 0 or 1,
// a crash, a sanitizer report or a hang is a finding; so is a body flagged
// that a non-multipart type accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/url/MultipartBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string contentType = input.substr(0, lineEnd).c_str();
    const std::string body = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    const int32_t verdict = checkMultipartBody(contentType.c_str(), bytes, int32_t(body.size()));
    if (verdict != 0 && verdict != 1)
        std::abort();
    if (checkMultipartBody("application/x-www-form-urlencoded", bytes, int32_t(body.size())) != 0)
        std::abort();
    return 0;
}
