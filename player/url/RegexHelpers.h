// Byte-string regular expressions for the player's own text processing
// (the multipart test of request bodies). A pattern is a format whose "%s"
// receives the argument (already escaped by the caller); the flag letters
// "i" (caseless), "m" (multi-line), "s" (dot matches all) and "x"
// (extended) choose the options. The core library's step and stack limits
// apply: a limit reached answers -1 like any other error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vm/library/text/CompiledRegExp.h"

// Up to 10 start/end pairs (PCRE's layout) and the number found.
struct RegexMatch {
    static constexpr int32_t kOffsetWords = 30;
    int32_t offsets[kOffsetWords] = {};
    int32_t pairCount = 0;
};

// Null for an unknown flag letter or a pattern that does not compile.
std::unique_ptr<Nerith::ByteRegExp> compileFormattedRegex(const char* format, const char* flags,
                                                          const std::string& argument = std::string());
// The pair count of the first match (kept in `match`), 0 for none, -1 on an
// error. An empty subject never matches.
int32_t regexMatch(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                   RegexMatch* match, const std::string& argument = std::string());
// Copies group `index` of the match into `out`: its length, or -1 when the
// group is empty or did not take part.
int32_t regexGroup(const uint8_t* subject, const RegexMatch& match, int32_t index, std::string* out);
// Appends the pieces between the matches (an empty subject gives one empty
// piece): the list's count, or -1. An empty match moves the search one
// byte on, so every pattern ends.
int32_t regexSplit(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                   std::vector<std::string>* pieces, const std::string& argument = std::string());
// The pieces of the split joined by `replacement`: the number of
// replacements, or -1.
int32_t regexReplaceAll(const uint8_t* subject, int32_t length, const char* format, const char* flags,
                        const std::string& replacement, std::string* out,
                        const std::string& argument = std::string());
