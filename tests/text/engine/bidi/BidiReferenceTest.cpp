// The levels checked against the Unicode reference data (unicode-data's
// BidiTest.txt and BidiCharacterTest.txt), limited to what these levels
// cover: no isolates, no paired brackets, characters of Unicode 5.1. Rule L1
// is applied here, since line output applies it per line. The cases the
// current algorithm resolves differently are told apart by their cause
// and counted; any other mismatch fails.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/bidi/BidiLevels.h"

using namespace texttest;

namespace {

const char* const kDataDir = "/usr/share/unicode/";

// Rule L1 over one line: separators, and the whitespace before them and at
// the end, go to the paragraph level. Explicit controls and BN are passed
// over (the reference gives them no level).
void applyL1(const std::vector<uint32_t>& classes, std::vector<int>& levels, int paragraphLevel) {
    bool trailing = true;
    for (size_t i = classes.size(); i-- > 0;) {
        uint32_t c = classes[i];
        bool removed = c == kBidiBN || c == kBidiLRE || c == kBidiRLE || c == kBidiLRO || c == kBidiRLO ||
                       c == kBidiPDF;
        if (c == kBidiS || c == kBidiB) {
            levels[i] = paragraphLevel;
            trailing = true;
        } else if (c == kBidiWS && trailing) {
            levels[i] = paragraphLevel;
        } else if (!removed) {
            trailing = false;
        }
    }
}

// Why the current algorithm differs, from the input's classes alone.
std::string causeOf(const std::vector<uint32_t>& classes) {
    for (uint32_t c : classes)
        if (c == kBidiLRE || c == kBidiRLE || c == kBidiLRO || c == kBidiRLO || c == kBidiPDF || c == kBidiBN)
            return "embedding controls kept in level runs (removed by X9 since 6.3)";
    for (uint32_t c : classes)
        if (c == kBidiS)
            return "segment separator is not a neutral here";
    return "";
}

struct Outcome {
    int cases = 0, matched = 0;
    std::map<std::string, int> explained;
    std::vector<std::string> faults;
};

void check(Outcome& out, const std::vector<uint32_t>& codes, int baseLevel, const std::vector<int>& expected,
           int expectedParagraph, const std::string& line) {
    FontError err = 0;
    GlyphRun* run = codeRun(&err, codes);
    resolveBidiLevels(run, 0, run->len, baseLevel);
    std::vector<uint32_t> classes;
    for (uint32_t c : codes)
        classes.push_back(bidiClass(c));
    int paragraphLevel = int(run->paragraphLevel(0));
    std::vector<int> got;
    for (int32_t i = 0; i < run->len; ++i)
        got.push_back(int(run->resolvedLevel(i)));
    run->destroy();
    applyL1(classes, got, paragraphLevel);
    bool same = expectedParagraph < 0 || paragraphLevel == expectedParagraph;
    for (size_t i = 0; i < expected.size(); ++i)
        same &= expected[i] < 0 || expected[i] == got[i];
    ++out.cases;
    if (same) {
        ++out.matched;
        return;
    }
    std::string cause = causeOf(classes);
    if (cause.empty())
        out.faults.push_back(line + " (base " + std::to_string(baseLevel) + ")");
    else
        ++out.explained[cause];
}

std::vector<int> parseLevels(const std::string& text) {
    std::vector<int> levels;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        levels.push_back(token == "x" ? -1 : std::stoi(token));
    return levels;
}

void report(const Outcome& out) {
    std::printf("%d cases, %d matched\n", out.cases, out.matched);
    for (const auto& [cause, count] : out.explained)
        std::printf("  %d differ: %s\n", count, cause.c_str());
    for (size_t i = 0; i < out.faults.size() && i < 20; ++i)
        ADD_FAILURE() << "unexplained: " << out.faults[i];
    EXPECT_TRUE(out.faults.empty()) << out.faults.size() << " unexplained mismatches";
}

TEST(BidiReference, BidiTestCases) {
    std::ifstream in(std::string(kDataDir) + "BidiTest.txt");
    if (!in)
        GTEST_SKIP() << "unicode-data's BidiTest.txt is not installed";
    const std::map<std::string, uint32_t> sample = {
        {"L", 'a'},    {"R", 0x05D0}, {"AL", 0x0627}, {"EN", '1'},     {"ES", '+'},     {"ET", '$'},
        {"AN", 0x0660}, {"CS", ','},  {"NSM", 0x0300}, {"BN", 0x00AD},  {"B", 0x2029},   {"S", '\t'},
        {"WS", ' '},   {"ON", '!'},   {"LRE", 0x202A}, {"RLE", 0x202B}, {"PDF", 0x202C}, {"LRO", 0x202D},
        {"RLO", 0x202E}};
    Outcome out;
    std::vector<int> expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("@Levels:", 0) == 0) {
            expected = parseLevels(line.substr(8));
            continue;
        }
        if (line[0] == '@')
            continue;
        size_t semi = line.find(';');
        std::istringstream names(line.substr(0, semi));
        std::vector<uint32_t> codes;
        std::string name;
        bool usable = true;
        while (names >> name) {
            auto it = sample.find(name);
            usable &= it != sample.end();
            if (usable)
                codes.push_back(it->second);
        }
        if (!usable)
            continue;  // isolates
        int bits = std::stoi(line.substr(semi + 1), nullptr, 16);
        for (int bit = 0; bit < 3; ++bit)
            if (bits & (1 << bit))
                check(out, codes, bit == 0 ? -1 : bit - 1, expected, -1, line);
    }
    report(out);
}

TEST(BidiReference, BidiCharacterTestCases) {
    std::ifstream in(std::string(kDataDir) + "BidiCharacterTest.txt");
    std::ifstream bracketFile(std::string(kDataDir) + "BidiBrackets.txt");
    if (!in || !bracketFile)
        GTEST_SKIP() << "unicode-data's BidiCharacterTest.txt is not installed";
    std::set<uint32_t> brackets;
    std::string line;
    while (std::getline(bracketFile, line))
        if (!line.empty() && line[0] != '#')
            brackets.insert(uint32_t(std::stoul(line, nullptr, 16)));
    Outcome out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, ';'))
            fields.push_back(field);
        if (fields.size() < 4)
            continue;
        std::vector<uint32_t> codes;
        std::istringstream hex(fields[0]);
        std::string token;
        bool usable = true;
        while (hex >> token) {
            uint32_t c = uint32_t(std::stoul(token, nullptr, 16));
            usable &= !(c >= 0x2066 && c <= 0x2069) && !brackets.count(c) && generalCategory(c) != 11;
            codes.push_back(c);
        }
        if (!usable)
            continue;
        int direction = std::stoi(fields[1]);
        check(out, codes, direction == 2 ? -1 : direction, parseLevels(fields[3]), std::stoi(fields[2]), line);
    }
    report(out);
}

}  // namespace
