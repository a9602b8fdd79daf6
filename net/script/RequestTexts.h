// The two texts of a URLRequest that script hands over whole: a digest
// (64 hexadecimal digits, either case, for 32 bytes) and the URL a request
// reuses from the redirect of another (the redirect's host, or with
// wholeURL its folder, with this request's path or file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace requesttexts {

constexpr size_t kDigestBytes = 32;

// False for any text but 64 hexadecimal digits.
bool parseDigest(const char16_t* units, size_t length, uint8_t digest[kDigestBytes]);

// `redirect` and `target` resolved. With wholeURL: the redirect up to its
// last "/", then the target from its last "/". Otherwise the redirect's
// scheme and host (the target's scheme when only one of them is "http://"),
// then the target's path.
std::string redirectedUrl(const std::string& redirect, const std::string& target, bool wholeURL);

// Where a URL's path begins: after "scheme://authority"; 0 without "://".
size_t pathStart(const std::string& url);

}  // namespace requesttexts
