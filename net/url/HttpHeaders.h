// HttpHeaders: a block of header lines ("Name: value" each ending in CR LF)
// as it travels between a request, the platform's HTTP stack and a response.
#pragma once

#include <string>
#include <vector>

class ZarvoString;

class HttpHeaders {
public:
    // What the text given to the constructor holds.
    enum Kind {
        kHeaderLines = 0,  // header lines as they are
        kContentType = 1,  // one content-type value
        kRequestText = 2,  // a request's header text: a content-type line, then header lines
    };

    HttpHeaders(const char* text, int kind);

    // The block has header lines.
    bool hasHeaders() const { return m_hasText; }
    const char* text() const { return m_hasText ? m_text.c_str() : nullptr; }

    // The names in order, each from a line start to its ':'; false (and no
    // names) when a line has no ':' or the block is empty.
    bool getHeaderNames(std::vector<std::string>& names) const;
    // The values of every line named `name` (any ASCII case), joined by
    // ", " onto `out`; true when `out` is not empty. A value must end in CR
    // or LF.
    bool getHeaderValue(const char* name, ZarvoString& out) const;

private:
    std::string m_text;
    bool m_hasText = false;
};

// May a request to `target` carry `referrer` as its "Referer": https to
// https, or a referrer of http:, app: or app-storage:.
bool refererAllowed(const char* target, const char* referrer);
