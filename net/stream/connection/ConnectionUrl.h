// ConnectionUrl: the URL forms a NetConnection accepts. A short form is
// completed against the calling content's URL (rtmp:/app takes the
// content's host, or "localhost" for a local file; rtmp::1936/app keeps the
// port; a relative http: URL resolves against the content's directory),
// and a complete URL is split into the parts the connect command and the
// transport need.
#pragma once

#include <cstdint>
#include <string>

namespace connectionurl {

// The scheme table, in the order it is searched (case ignored).
enum Protocol : int32_t { kRtmp = 1, kRemoting = 2, kRtmpt = 3, kRtmps = 4, kRtmfp = 7 };

// The transport number of the URL's scheme: 2 for any that is not one of
// the RTMP family.
int32_t protocolOf(const std::string& url);
// Whether the URL is exactly "rtmfp:" (case ignored): peers without a server.
bool isServerlessPeerUrl(const std::string& url);
// Whether it begins with "asfunction:" (case ignored).
bool isAsfunctionUrl(const std::string& url);

// The completed URL, or empty when it cannot be completed. `base` is the
// URL of the calling content; `baseIsLocal` whether it is a local file.
std::string complete(const std::string& url, const std::string& base, bool baseIsLocal);

struct Parts {
    std::string host;
    // -1 when the URL names none.
    int32_t port = -1;
    // What follows the host and port, without its leading "/".
    std::string app;
};
// The parts of a complete URL (scheme://host[:port]/app); false when it has
// no host.
bool split(const std::string& url, Parts& parts);

}  // namespace connectionurl
