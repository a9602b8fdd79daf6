// libFuzzer target: the host and port a URL connection reads from its URL.
// Whatever the bytes, an accepted URL names a host that holds none of the
// characters that end an authority, a port of 1 to 65535, and written back
// as a URL of its scheme it reads as the same host, port and scheme.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ioskit/URLConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::string url(reinterpret_cast<const char*>(data), size);
    std::string host;
    int32_t port = 0;
    bool secure = false;
    if (!ioskit::hostAndPortOf(url, host, port, secure))
        return 0;
    if (host.empty() || host.find_first_of("/?#@") != std::string::npos || port < 1 || port > 65535)
        std::abort();
    const bool bracketed = host.front() == '[' || host.find(':') != std::string::npos;
    const std::string again = std::string(secure ? "https" : "http") + "://" + (bracketed ? "[" + host + "]" : host) +
                              ":" + std::to_string(port) + "/";
    std::string hostAgain;
    int32_t portAgain = 0;
    bool secureAgain = !secure;
    if (!ioskit::hostAndPortOf(again, hostAgain, portAgain, secureAgain) || hostAgain != host ||
        portAgain != port || secureAgain != secure)
        std::abort();
    return 0;
}
