// libFuzzer target for URL parsing and resolution: the input is split at its
// first zero byte into a base and a relative text; the base is parsed, the
// relative text resolved against it in both modes, and the results go
// through the parent-step removal, the traversal test, the comparison form,
// the default-port strip, the request escaping and the path-to-URL
// conversion; both texts are also keyed by security domain and read as
// header blocks of every kind, and the base is tested for a script-like
// scheme. Anything that crashes, trips a sanitizer or hangs is a
// finding, as is a resolution longer than its two texts allow or a parent
// step left by a removal that succeeded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "net/security/IPAddress.h"
#include "net/security/UrlDomainKey.h"
#include "net/url/HttpHeaders.h"
#include "net/url/ScriptScheme.h"
#include "net/url/UrlResolution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    const std::string base = text.substr(0, split);
    const std::string relative = split == std::string::npos ? "" : std::string(text.c_str() + split + 1);

    UrlResolution baseRecord;
    baseRecord.set(base.c_str());
    for (int mode = 0; mode < 2; mode++) {
        ZarvoString resolved;
        resolveRelativeUrl(base.c_str(), relative.c_str(), mode == 1, resolved);
        if (size_t(resolved.length()) > base.size() + relative.size() + 2)
            abort();
        UrlResolution record;
        record.set(relative.c_str(), &baseRecord, 1);
        ZarvoString cleaned;
        if (removeDotDotSegments(record.url.c_str(), cleaned)) {
            // No plain parent step is left before the query.
            std::string kept = cleaned.c_str();
            kept = kept.substr(kept.find("://") + 3);
            kept = kept.substr(0, kept.find('?'));
            if (kept.find("/../") != std::string::npos ||
                (kept.size() >= 3 && kept.compare(kept.size() - 3, 3, "/..") == 0))
                abort();
            ZarvoString decoded;
            decodeDotAndSlashEscapes(cleaned.c_str(), decoded);
        }
        hasPathTraversal(record.path.c_str(), mode == 1);
        ZarvoString compared;
        canonicalizeUrlForCompare(record.url.c_str(), compared);
        ZarvoString stripped;
        stripDefaultPort(record.url.c_str(), stripped);
        UrlResolution schemeAndHost;
        record.getSchemeAndHost(schemeAndHost);
        ZarvoString key;
        urlDomainKey(record, mode == 1, key);
        isSameUrlDomain(base.c_str(), record, mode == 1);
    }
    for (int kind = 0; kind < 4; kind++) {
        HttpHeaders headers(relative.c_str(), kind);
        std::vector<std::string> names;
        headers.getHeaderNames(names);
        ZarvoString value;
        headers.getHeaderValue(base.c_str(), value);
        if (headers.hasHeaders() && headers.text()[strlen(headers.text()) - 1] != '\n' &&
            headers.text()[strlen(headers.text()) - 1] != '\r')
            abort();
    }
    // A "jar:" prefix never changes the verdict.
    if (isScriptScheme(base.c_str()) != isScriptScheme(("jar:" + base).c_str()))
        abort();
    ZarvoString escaped;
    escapeUrlForRequest(relative.c_str(), escaped);
    UrlResolution fromPath;
    fromPath.setFromPath(base.c_str(), 1, relative.empty());
    IPAddress address;
    if (address.parse(base.c_str(), 0) != 0) {
        ZarvoString canonical;
        address.toText(canonical);
        IPAddress again;
        if (again.parse(canonical.c_str(), address.kind() == IPAddress::kIPv6 ? 1 : 0) == 0)
            abort();
    }
    return 0;
}
