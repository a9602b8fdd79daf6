#include "net/url/RequestHeaderFilter.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

namespace {

// Headers that the runtime sets or that describe the transfer itself.
constexpr const char* kRefusedRequestHeaders[] = {
    "Accept-Ranges",
    "Age",
    "Allow",
    "Allowed",
    "Connection",
    "Content-Length",
    "Content-Location",
    "Content-Range",
    "ETag",
    "Host",
    "Last-Modified",
    "Location",
    "Max-Forwards",
    "Proxy-Authenticate",
    "Proxy-Authorization",
    "Public",
    "Range",
    "Retry-After",
    "Server",
    "TE",
    "Trailer",
    "Transfer-Encoding",
    "Upgrade",
    "URI",
    "Vary",
    "Via",
    "Warning",
    "WWW-Authenticate",
    "Referer",
    "GET",
    "POST",
    "PUT",
    "DELETE",
    "OPTIONS",
    "TRACE",
    "x-zarvo-version",
    "Accept-Charset",
    "Accept-Encoding",
    "Date",
    "Expect",
    "Keep-Alive",
    "User-Agent",
    "CONNECT",
    "Cookie",
    "HEAD",
    "Request-Range",
    "Proxy-Connection",
    "Origin",
    "If-Modified-Since",
};

bool isValidValue(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte <= 126;
    });
}

// The name as tested ('_' as '-'), or false for a byte a name may not hold.
bool testedName(const std::string& name, std::string& tested) {
    tested = name;
    for (char& c : tested) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 33 || byte >= 127 || byte == ':')
            return false;
        if (c == '_')
            c = '-';
    }
    return true;
}

bool isRefusedByTable(const std::string& name) {
    if (strncasecmp(name.c_str(), "Sec-", 4) == 0)
        return true;
    return std::any_of(std::begin(kRefusedRequestHeaders), std::end(kRefusedRequestHeaders),
                       [&](const char* refused) { return strcasecmp(name.c_str(), refused) == 0; });
}

RequestHeaderText refusal(const std::string& offending) {
    RequestHeaderText result;
    result.refused = true;
    result.offending = offending;
    return result;
}

}  // namespace

RequestHeaderText buildHttpHeaderText(const std::string* contentType,
                                      const std::vector<RequestHeaderPair>& pairs, bool reportErrors,
                                      const RequestHeaderNameFilter& filter) {
    // Each name once, the most recently first seen first.
    std::vector<RequestHeaderPair> headers;
    std::string tested;
    for (const RequestHeaderPair& pair : pairs) {
        if (pair.name.empty() || pair.value.empty())
            continue;
        if (!isValidValue(pair.value)) {
            if (reportErrors)
                return refusal(pair.value);
            continue;
        }
        const bool validName = testedName(pair.name, tested);
        if (!validName || (filter ? filter(tested) : isRefusedByTable(tested))) {
            if (reportErrors)
                return refusal(pair.name);
            continue;
        }
        auto same = std::find_if(headers.begin(), headers.end(), [&](const RequestHeaderPair& header) {
            return strcasecmp(header.name.c_str(), pair.name.c_str()) == 0;
        });
        if (same != headers.end())
            same->value = pair.value;
        else
            headers.insert(headers.begin(), pair);
    }
    RequestHeaderText result;
    std::string type = kDefaultRequestContentType;
    if (contentType != nullptr && !contentType->empty()) {
        if (isValidValue(*contentType)) {
            type = *contentType;
            result.contentTypeNamed = true;
        } else if (reportErrors) {
            return refusal(*contentType);
        }
    }
    std::string lines;
    for (const RequestHeaderPair& header : headers) {
        if (strcasecmp(header.name.c_str(), "Content-Type") == 0) {
            type = header.value;
            result.contentTypeNamed = true;
        } else {
            lines += "\r\n" + header.name + ": " + header.value;
        }
    }
    result.text = type + lines;
    return result;
}
