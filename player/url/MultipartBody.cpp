#include "player/url/MultipartBody.h"

#include <cstring>
#include <vector>

#include "player/url/RegexHelpers.h"
#include "player/util/ZarvoString.h"

namespace {

// Extended patterns: their blanks are layout, not text.
constexpr const char* kMultipartType = "multipart";
constexpr const char* kBareBoundary =
    R"re( ; \s* boundary \s* = \s*  ( [\'\+\-\.0-9A-Z\_a-z]{1,70} )  ( ; | $ ) )re";
constexpr const char* kQuotedBoundary =
    R"re( ; \s* boundary \s* = \s*  " ( [\ \'\(\)\+\,\-\.\/0-9\:\=\?A-Z\_a-z]{1,70} ) "  ( ; | $ ) )re";
constexpr const char* kDelimiterInsideLine = R"re( (?<= [^\x0D\x0A] ) -- %s )re";
constexpr const char* kTextAfterDelimiter = R"re( -- %s ( [\ \t]* [^\x0D\x0A\ \t]+ ) )re";
constexpr const char* kTextAfterCloseDelimiter = R"re( -- %s -- [\ \t]* [^\x0D\x0A\ \t]+ )re";
constexpr const char* kPartSplit = R"re( ( \x0D\x0A )?  -- %s  ( -- )?  [\ \t]*  ( \x0D\x0A )? )re";
constexpr const char* kPartWithoutHeaders = R"re( ^ \x0D\x0A )re";
constexpr const char* kHeaderBlock = R"re( ^ ( .+? \x0D\x0A )  ( \x0D\x0A | $ ) )re";
constexpr const char* kBareCr = R"re( \x0D (?! \x0A) )re";
constexpr const char* kBareLf = R"re( (?<! \x0D) \x0A )re";
constexpr const char* kFoldedLine = R"re(  \x0D\x0A [\ \t]+ )re";
constexpr const char* kLineWithoutColon = R"re( \x0D\x0A [^\:\x0D\x0A]+ \x0D\x0A )re";
constexpr const char* kHeaderLineBreak = R"re(\x0D\x0A)re";
constexpr const char* kDispositionHeader = R"re( ^ \s* Content-Disposition \s* : \s* ( .* ) )re";
constexpr const char* kFileName = "filename";

const uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

int32_t lengthOf(const std::string& text) {
    return int32_t(text.size());
}

}  // namespace

int32_t hasOnlyCrLf(const uint8_t* bytes, int32_t length) {
    RegexMatch match;
    for (const char* pattern : {kBareCr, kBareLf}) {
        const int32_t found = regexMatch(bytes, length, pattern, "sx", &match);
        if (found != 0)
            return found > 0 ? 0 : found;
    }
    return 1;
}

int32_t extractBoundary(const char* contentType, std::string* boundary) {
    const auto* text = reinterpret_cast<const uint8_t*>(contentType);
    const int32_t length = int32_t(strlen(contentType));
    RegexMatch match;
    int32_t found = regexMatch(text, length, kBareBoundary, "ix", &match);
    if (found < 0)
        return found;
    if (found > 0)
        return regexGroup(text, match, 1, boundary) > 0 ? 1 : -1;
    found = regexMatch(text, length, kQuotedBoundary, "ix", &match);
    if (found <= 0)
        return found;
    if (regexGroup(text, match, 1, boundary) <= 0)
        return -1;
    return boundary->back() == ' ' ? 0 : 1;
}

int32_t checkDelimiters(const uint8_t* body, int32_t length, const std::string& escaped,
                        const std::string& boundary) {
    RegexMatch match;
    int32_t found = regexMatch(body, length, kDelimiterInsideLine, "sx", &match, escaped);
    if (found < 0)
        return found;
    if (found > 0) {
        if (boundary.find_first_not_of('-') != std::string::npos)
            return 0;
        const int32_t start = match.offsets[0];
        if (start < 3 || body[start - 3] != '\r' || body[start - 2] != '\n' || body[start - 1] != '-')
            return 0;
    }
    found = regexMatch(body, length, kTextAfterDelimiter, "sx", &match, escaped);
    if (found < 0)
        return found;
    if (found > 0) {
        std::string text;
        if (regexGroup(body, match, 1, &text) < 0)
            return -1;
        if (text != "--")
            return 0;
    }
    found = regexMatch(body, length, kTextAfterCloseDelimiter, "sx", &match, escaped);
    if (found < 0)
        return found;
    return found > 0 ? 0 : 1;
}

int32_t checkPartHeaders(const uint8_t* part, int32_t length) {
    RegexMatch match;
    int32_t found = regexMatch(part, length, kPartWithoutHeaders, "sx", &match);
    if (found != 0)
        return found > 0 ? 1 : found;
    found = regexMatch(part, length, kHeaderBlock, "sx", &match);
    if (found <= 0)
        return found;
    std::string block;
    if (regexGroup(part, match, 1, &block) <= 0)
        return -1;
    const int32_t lineEnds = hasOnlyCrLf(bytesOf(block), lengthOf(block));
    if (lineEnds < 1)
        return lineEnds;
    std::string unfolded;
    if (regexReplaceAll(bytesOf(block), lengthOf(block), kFoldedLine, "sx", " ", &unfolded) < 0)
        return -1;
    found = regexMatch(bytesOf(unfolded), lengthOf(unfolded), kLineWithoutColon, "sx", &match);
    if (found != 0)
        return found > 0 ? 0 : found;
    std::vector<std::string> lines;
    if (regexSplit(bytesOf(unfolded), lengthOf(unfolded), kHeaderLineBreak, "s", &lines) < 0)
        return -1;
    for (const std::string& line : lines) {
        found = regexMatch(bytesOf(line), lengthOf(line), kMultipartType, "i", &match);
        if (found != 0)
            return found > 0 ? 0 : found;
        found = regexMatch(bytesOf(line), lengthOf(line), kDispositionHeader, "ix", &match);
        if (found < 0)
            return found;
        if (found == 0)
            continue;
        std::string value;
        if (regexGroup(bytesOf(line), match, 1, &value) <= 0)
            continue;
        found = regexMatch(bytesOf(value), lengthOf(value), kFileName, "i", &match);
        if (found != 0)
            return found > 0 ? 0 : found;
    }
    return 1;
}

int32_t checkMultipartBody(const char* contentType, const uint8_t* body, int32_t length) {
    if (length == 0)
        return 0;
    if (contentType == nullptr || contentType[0] == 0 || body == nullptr)
        return 1;
    RegexMatch match;
    const int32_t multipart = regexMatch(reinterpret_cast<const uint8_t*>(contentType),
                                         int32_t(strlen(contentType)), kMultipartType, "i", &match);
    if (multipart <= 0)
        return multipart < 0 ? 1 : 0;
    std::string boundary;
    if (extractBoundary(contentType, &boundary) < 1)
        return 1;
    ZarvoString escapedText;
    if (escapedText.assignRegexEscaped(boundary.data(), int32_t(boundary.size())) < 0 ||
        escapedText.length() == 0)
        return 1;
    const std::string escaped(escapedText.text(), size_t(escapedText.length()));
    if (checkDelimiters(body, length, escaped, boundary) < 1)
        return 1;
    std::vector<std::string> parts;
    if (regexSplit(body, length, kPartSplit, "sx", &parts, escaped) < 3)
        return 1;
    for (size_t i = 1; i + 1 < parts.size(); i++) {
        if (checkPartHeaders(bytesOf(parts[i]), lengthOf(parts[i])) < 1)
            return 1;
    }
    return 0;
}
