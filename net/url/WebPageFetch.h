// WebPageFetch: one page of a web view fetched over http or https through
// an HttpExchange, start to end, on the calling thread: certificates verified,
// redirects followed, a time-out, at most 16 MiB kept. An HTTP error status
// still gives its page.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace webpagefetch {

inline constexpr size_t kMaxPageBytes = 16u << 20;

struct Page {
    // 0 on success, else the system's URL error code: -1001 timed out, -1003
    // host not found, -1004 no connection, -1202 untrusted certificate,
    // -1103 larger than kMaxPageBytes, -1000 anything else.
    int32_t error = 0;
    std::string url;  // after redirects
    std::string mimeType;
    std::string body;
};

struct Trust {
    // Certificate authorities (PEM) trusted besides the system's.
    std::vector<std::string> authorities;
    // Host to the public-key pin of a server the user chose to trust: the
    // URL's host, when named, is accepted by that key alone.
    std::map<std::string, std::string> serverKeys;
};

// `stopped` (may be null), once set, ends the fetch soon (-1000).
Page fetch(const std::string& url, long timeoutSeconds, const Trust& trust = {},
           const std::atomic<bool>* stopped = nullptr);

}  // namespace webpagefetch
