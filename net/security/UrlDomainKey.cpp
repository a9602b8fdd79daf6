#include "net/security/UrlDomainKey.h"

#include <cstring>

#include "net/security/IPAddress.h"
#include "net/url/UrlResolution.h"
#include "player/util/AsciiCase.h"

void urlDomainKey(const UrlResolution& url, bool exact, ZarvoString& out) {
    const char* host = url.host.c_str() != nullptr ? url.host.c_str() : "";
    IPAddress address;
    if (address.parse(host, 1) != 0) {
        // A numeric host is one machine: dropping a label would join unrelated
        // addresses into one domain.
        address.toText(out);
        return;
    }
    out.assign("");
    const char* start = host;
    if (!exact) {
        int dots = 0;
        for (const char* c = host; *c != '\0'; c++)
            dots += *c == '.';
        if (dots >= 2)
            start = strchr(host, '.') + 1;
    }
    const int32_t length = static_cast<int32_t>(strlen(start));
    char* bytes = out.assignBytes(start, length);
    for (int32_t i = 0; bytes != nullptr && i < length; i++)
        bytes[i] = static_cast<char>(asciiToLower(static_cast<unsigned char>(bytes[i])));
}

bool isSameUrlDomain(const char* text, const UrlResolution& url, bool exact) {
    UrlResolution other;
    if (text == nullptr || !other.set(text))
        return false;
    ZarvoString first;
    ZarvoString second;
    urlDomainKey(other, exact, first);
    urlDomainKey(url, exact, second);
    return first.length() > 0 && second.length() > 0 && strcmp(first.c_str(), second.c_str()) == 0;
}
