// libFuzzer target for the two texts a URLRequest takes whole. The first
// byte chooses: a digest text (the rest as UTF-16 units), or a redirect
// and a target URL (split at the first zero byte) reused with and without
// wholeURL. Anything that crashes or trips a sanitizer is a finding, as is
// a digest accepted that is not 64 hexadecimal digits (or refused that
// is), a digest whose bytes do not give its text back, or a reused URL
// that does not end with the target's path (or, with wholeURL, begin with
// the redirect's folder).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/script/RequestTexts.h"

namespace {

void require(bool condition) {
    if (!condition)
        abort();
}

void checkDigest(const uint8_t* data, size_t size) {
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    bool hex = units.size() == 64;
    for (char16_t unit : units)
        hex = hex && unit < 0x80 && std::isxdigit(int(unit));
    uint8_t digest[requesttexts::kDigestBytes];
    const bool parsed = requesttexts::parseDigest(units.data(), units.size(), digest);
    require(parsed == hex);
    if (!parsed)
        return;
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < requesttexts::kDigestBytes; i++) {
        require(std::tolower(int(units[2 * i])) == kDigits[digest[i] >> 4]);
        require(std::tolower(int(units[2 * i + 1])) == kDigits[digest[i] & 15]);
    }
}

void checkRedirect(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string redirect = input.substr(0, split);
    const std::string target = split == std::string::npos ? std::string() : input.substr(split + 1);
    const std::string host = requesttexts::redirectedUrl(redirect, target, false);
    const std::string path = target.substr(requesttexts::pathStart(target));
    require(host.size() >= path.size() && host.compare(host.size() - path.size(), path.size(), path) == 0);
    const std::string whole = requesttexts::redirectedUrl(redirect, target, true);
    const size_t slash = redirect.rfind('/');
    const std::string folder = slash == std::string::npos ? redirect : redirect.substr(0, slash);
    require(whole.compare(0, folder.size(), folder) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] & 1)
        checkDigest(data + 1, size - 1);
    else
        checkRedirect(data + 1, size - 1);
    return 0;
}
