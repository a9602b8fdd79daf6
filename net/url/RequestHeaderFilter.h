// buildHttpHeaderText: the one check of the header lines that script code
// attaches to a request. Names and values must be printable ASCII, names
// that only the runtime may send are refused, duplicates are merged, and
// the result is the content type followed by "\r\n"-separated header
// lines (no final CR LF), as the URL stream providers take it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RequestHeaderPair {
    std::string name;
    std::string value;
};

struct RequestHeaderText {
    std::string text;
    // The content type came from the argument or a "Content-Type" header.
    bool contentTypeNamed = false;
    // With errors reported: the offending text when a pair or the content
    // type was refused (no text is produced then).
    bool refused = false;
    std::string offending;
};

// Decides whether a name (underscores already made hyphens) is refused; none
// refuses the names of the built-in table and those starting "Sec-".
using RequestHeaderNameFilter = std::function<bool(const std::string& name)>;

// contentType null: none given. With `reportErrors` the first offending
// pair or content type ends the pass (RequestHeaderText::refused);
// without, offending pairs are dropped and a bad content type falls back
// to the default.
RequestHeaderText buildHttpHeaderText(const std::string* contentType,
                                      const std::vector<RequestHeaderPair>& pairs, bool reportErrors,
                                      const RequestHeaderNameFilter& filter = {});

// What a request sends when it names no content type.
inline constexpr const char* kDefaultRequestContentType = "application/x-www-form-urlencoded";
