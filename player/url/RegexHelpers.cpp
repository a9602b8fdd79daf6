#include "player/url/RegexHelpers.h"

#include <cstring>

using Nerith::ByteRegExp;

namespace {

std::string expandRegexFormat(const char* format, const std::string& argument) {
    std::string pattern;
    for (const char* p = format; *p != 0; p++) {
        if (p[0] == '%' && p[1] == 's') {
            pattern += argument;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            pattern += '%';
            p++;
        } else {
            pattern += *p;
        }
    }
    return pattern;
}

}  // namespace

std::unique_ptr<ByteRegExp> compileFormattedRegex(const char* format, const char* flags,
                                                  const std::string& argument) {
    int32_t options = 0;
    for (const char* letter = flags != nullptr ? flags : ""; *letter != 0; letter++) {
        switch (*letter) {
            case 'i':
                options |= Nerith::CompiledRegExp::kCaseless;
                break;
            case 'm':
                options |= Nerith::CompiledRegExp::kMultiline;
                break;
            case 's':
                options |= Nerith::CompiledRegExp::kDotAll;
                break;
            case 'x':
                options |= Nerith::CompiledRegExp::kExtended;
                break;
            default:
                return nullptr;
        }
    }
    return ByteRegExp::compile(expandRegexFormat(format, argument), options);
}

int32_t regexMatch(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                   RegexMatch* match, const std::string& argument) {
    if (length == 0)
        return 0;
    if (subject == nullptr || format == nullptr || format[0] == 0 || match == nullptr || length < 0)
        return -1;
    const std::unique_ptr<ByteRegExp> pattern = compileFormattedRegex(format, flags, argument);
    if (pattern == nullptr)
        return -1;
    int32_t pairs = 0;
    switch (pattern->match(subject, length, 0, match->offsets, RegexMatch::kOffsetWords, pairs)) {
        case ByteRegExp::Outcome::kMatched:
            match->pairCount = pairs;
            return pairs;
        case ByteRegExp::Outcome::kNoMatch:
            return 0;
        case ByteRegExp::Outcome::kError:
            break;
    }
    return -1;
}

int32_t regexGroup(const uint8_t* subject, const RegexMatch& match, int32_t index, std::string* out) {
    if (subject == nullptr || match.pairCount <= 0 || out == nullptr)
        return -1;
    std::string group;
    if (!ByteRegExp::group(subject, match.offsets, match.pairCount, index, group) || group.empty())
        return -1;
    *out = std::move(group);
    return int32_t(out->size());
}

int32_t regexSplit(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                   std::vector<std::string>* pieces, const std::string& argument) {
    if (length == 0 && pieces != nullptr) {
        pieces->emplace_back();
        return int32_t(pieces->size());
    }
    if (subject == nullptr || format == nullptr || format[0] == 0 || pieces == nullptr || length < 0)
        return -1;
    const std::unique_ptr<ByteRegExp> pattern = compileFormattedRegex(format, flags, argument);
    if (pattern == nullptr)
        return -1;
    const char* bytes = reinterpret_cast<const char*>(subject);
    int32_t pieceStart = 0;
    int32_t searchFrom = 0;
    int32_t offsets[RegexMatch::kOffsetWords];
    while (searchFrom <= length) {
        int32_t pairs = 0;
        const ByteRegExp::Outcome outcome =
            pattern->match(subject, length, searchFrom, offsets, RegexMatch::kOffsetWords, pairs);
        if (outcome == ByteRegExp::Outcome::kError)
            return -1;
        if (outcome == ByteRegExp::Outcome::kNoMatch)
            break;
        pieces->emplace_back(bytes + pieceStart, size_t(offsets[0] - pieceStart));
        pieceStart = offsets[1];
        searchFrom = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
    }
    pieces->emplace_back(bytes + pieceStart, size_t(length - pieceStart));
    return int32_t(pieces->size());
}

int32_t regexReplaceAll(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                        const std::string& replacement, std::string* out, const std::string& argument) {
    if (out == nullptr)
        return -1;
    out->clear();
    if (length == 0)
        return 0;
    std::vector<std::string> pieces;
    const int32_t count = regexSplit(subject, length, format, flags, &pieces, argument);
    if (count < 1)
        return -1;
    for (int32_t i = 0; i < count; i++) {
        if (i > 0)
            out->append(replacement);
        out->append(pieces[size_t(i)]);
    }
    return count - 1;
}
