// unicodegen DATA_DIR OUTPUT.cpp: writes the text engine's Unicode tables
// from the Unicode Character Database (Debian's unicode-data). The engine
// keeps the data of Unicode 5.1: code points that version had not assigned
// (DerivedAge.txt) get the default values, and classes added later take the
// meaning they had then (line break CP, CJ, HL, ZWJ, EB, EM as CL, NS, AL,
// CM, ID; grapheme Prepend is Logical_Order_Exception). Values of the data's
// own version stand otherwise, except U+00AD, whose line break class is CM.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EastAsianClasses.h"

namespace {

constexpr uint32_t kCodeSpace = 0x110000;
std::string gDir;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "unicodegen: %s\n", message.c_str());
    std::exit(1);
}

std::string trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string content = line.substr(0, line.find('#'));
    std::stringstream stream(content);
    std::string field;
    while (std::getline(stream, field, ';'))
        out.push_back(trim(field));
    return out;
}

// Each data line "XXXX[..YYYY] ; value ..." of a file, with its range.
template <typename Visit>
void eachRange(const std::string& file, Visit visit) {
    std::ifstream in(gDir + "/" + file);
    if (!in)
        fail("cannot read " + gDir + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        if (f.size() < 2 || f[0].empty())
            continue;
        size_t dots = f[0].find("..");
        uint32_t first = uint32_t(std::stoul(f[0].substr(0, dots), nullptr, 16));
        uint32_t last = dots == std::string::npos ? first : uint32_t(std::stoul(f[0].substr(dots + 2), nullptr, 16));
        visit(first, last, f);
    }
}

std::vector<bool> gAssigned(kCodeSpace, false);

void readAges() {
    eachRange("DerivedAge.txt", [](uint32_t first, uint32_t last, const std::vector<std::string>& f) {
        int major = std::atoi(f[1].c_str());
        int minor = std::atoi(f[1].substr(f[1].find('.') + 1).c_str());
        if (major < 5 || (major == 5 && minor <= 1))
            for (uint32_t c = first; c <= last; ++c)
                gAssigned[c] = true;
    });
}

// Besides the ranges, the plane-0 values of a table whose values there fit
// a byte, in blocks of kBlockSize code points with identical blocks shared:
// two array reads instead of a search for the characters text mostly has.
constexpr uint32_t kBlockSize = 64;

struct Table {
    std::string name;
    std::vector<uint32_t> entries;
    uint32_t ascii = 0, latin1 = 0;
    std::vector<uint16_t> blockIndex;  // empty: no plane-0 blocks
    std::vector<uint8_t> blockValues;
};

void addBlocks(Table* table, const std::vector<uint32_t>& values) {
    for (uint32_t c = 0; c < 0x10000; ++c)
        if (values[c] > 0xFF)
            return;
    std::map<std::string, uint16_t> known;
    for (uint32_t start = 0; start < 0x10000; start += kBlockSize) {
        std::string block;
        for (uint32_t c = start; c < start + kBlockSize; ++c)
            block.push_back(char(values[c]));
        auto found = known.find(block);
        if (found == known.end()) {
            found = known.emplace(block, uint16_t(known.size())).first;
            table->blockValues.insert(table->blockValues.end(), block.begin(), block.end());
        }
        table->blockIndex.push_back(found->second);
    }
}

Table encode(const std::string& name, const std::vector<uint32_t>& values) {
    Table table;
    table.name = name;
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        if (values[c] > 0x7FF)
            fail(name + ": value too large");
        if (c == 0 || values[c] != values[c - 1])
            table.entries.push_back(c | (values[c] << 21));
    }
    for (uint32_t e : table.entries) {
        table.ascii += (e & 0x1FFFFF) < 128;
        table.latin1 += (e & 0x1FFFFF) < 256;
    }
    addBlocks(&table, values);
    return table;
}

// The property's value per code point from a range file, mapped by name;
// unassigned code points keep the default.
std::vector<uint32_t> fromFile(const std::string& file, const std::map<std::string, uint32_t>& names,
                               uint32_t fallback, size_t field = 1, bool assignedOnly = true) {
    std::vector<uint32_t> values(kCodeSpace, fallback);
    eachRange(file, [&](uint32_t first, uint32_t last, const std::vector<std::string>& f) {
        if (f.size() <= field)
            return;
        auto found = names.find(f[field]);
        if (found == names.end())
            return;
        for (uint32_t c = first; c <= last; ++c)
            if (!assignedOnly || gAssigned[c])
                values[c] = found->second;
    });
    return values;
}

struct UnicodeDataRow {
    std::string category, bidi, decomposition;
    uint32_t upper = 0, lower = 0;
};
std::vector<UnicodeDataRow> gRows(kCodeSpace);

void readUnicodeData() {
    std::ifstream in(gDir + "/UnicodeData.txt");
    if (!in)
        fail("cannot read UnicodeData.txt");
    std::string line;
    uint32_t rangeStart = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, ';'))
            f.push_back(field);
        if (f.size() < 14)
            f.resize(15);
        uint32_t c = uint32_t(std::stoul(f[0], nullptr, 16));
        UnicodeDataRow row{f[2], f[4], f[5], f[12].empty() ? 0 : uint32_t(std::stoul(f[12], nullptr, 16)),
                           f[13].empty() ? 0 : uint32_t(std::stoul(f[13], nullptr, 16))};
        if (f[1].find(", First>") != std::string::npos) {
            rangeStart = c;
            continue;
        }
        uint32_t from = f[1].find(", Last>") != std::string::npos ? rangeStart : c;
        for (uint32_t d = from; d <= c; ++d)
            gRows[d] = row;
    }
}

const std::map<std::string, uint32_t> kCategories = {
    {"Cc", 9},  {"Cf", 10}, {"Cn", 11}, {"Co", 12}, {"Cs", 13}, {"Ll", 17}, {"Lm", 18}, {"Lo", 19},
    {"Lt", 20}, {"Lu", 21}, {"Mc", 25}, {"Me", 26}, {"Mn", 27}, {"Nd", 33}, {"Nl", 34}, {"No", 35},
    {"Pc", 41}, {"Pd", 42}, {"Pe", 43}, {"Pf", 44}, {"Pi", 45}, {"Po", 46}, {"Ps", 47}, {"Sc", 49},
    {"Sk", 50}, {"Sm", 51}, {"So", 52}, {"Zl", 57}, {"Zp", 58}, {"Zs", 59}};

const std::map<std::string, uint32_t> kBidi = {
    {"AL", 0},  {"AN", 1},  {"B", 2},   {"BN", 3},  {"CS", 4},  {"EN", 5},  {"ES", 6},
    {"ET", 7},  {"L", 8},   {"LRE", 9}, {"LRO", 10}, {"NSM", 11}, {"ON", 12}, {"PDF", 13},
    {"R", 14},  {"RLE", 15}, {"RLO", 16}, {"S", 17}, {"WS", 18}};

const std::map<std::string, uint32_t> kLineBreak = {
    {"OP", 0},  {"CL", 1},  {"CP", 1},  {"QU", 2},  {"GL", 3},  {"NS", 4},  {"CJ", 4},  {"EX", 5},
    {"SY", 6},  {"IS", 7},  {"PR", 8},  {"PO", 9},  {"NU", 10}, {"AL", 11}, {"HL", 11}, {"ID", 12},
    {"EB", 12}, {"EM", 12}, {"IN", 13}, {"HY", 14}, {"BA", 15}, {"BB", 16}, {"B2", 17}, {"ZW", 18},
    {"CM", 19}, {"ZWJ", 19}, {"WJ", 20}, {"H2", 21}, {"H3", 21}, {"JL", 23}, {"JV", 24}, {"JT", 25},
    {"CB", 26}, {"BK", 27}, {"CR", 28}, {"LF", 29}, {"NL", 30}, {"SP", 31}, {"AI", 32}, {"SA", 33},
    {"SG", 34}, {"XX", 35}, {"RI", 11}};

const std::map<std::string, uint32_t> kGrapheme = {
    {"CR", 1}, {"LF", 2}, {"Control", 3}, {"Extend", 4}, {"ZWJ", 4}, {"L", 5}, {"V", 6},
    {"T", 7},  {"LV", 8}, {"LVT", 8},     {"SpacingMark", 11}};

const std::map<std::string, uint32_t> kWord = {
    {"ExtendNumLet", 0}, {"Format", 1}, {"Katakana", 2}, {"ALetter", 3}, {"Hebrew_Letter", 3},
    {"MidLetter", 4},    {"MidNum", 5}, {"Numeric", 6},  {"CR", 8},      {"LF", 9},
    {"Extend", 10},      {"ZWJ", 10},   {"MidNumLet", 11}, {"Single_Quote", 11}, {"Newline", 12}};

const std::map<std::string, uint32_t> kWidth = {{"A", 0}, {"F", 1}, {"H", 2}, {"Na", 3}, {"N", 4}, {"W", 5}};

const std::map<std::string, uint32_t> kJoining = {{"U", 0}, {"C", 1}, {"T", 2}, {"D", 3}, {"L", 4}, {"R", 5}};

// The scripts of Unicode 5.0 in ISO 15924 order from 1, then those 5.1 added.
const char* const kScriptCodes[] = {
    "Arab", "Armn", "Bali", "Beng", "Bopo", "Brai", "Bugi", "Buhd", "Cans", "Cher", "Copt", "Cprt", "Cyrl",
    "Deva", "Dsrt", "Ethi", "Geor", "Glag", "Goth", "Grek", "Gujr", "Guru", "Hang", "Hani", "Hano", "Hebr",
    "Hira", "Hrkt", "Ital", "Kana", "Khar", "Khmr", "Knda", "Laoo", "Latn", "Limb", "Linb", "Mlym", "Mong",
    "Mymr", "Nkoo", "Ogam", "Orya", "Osma", "Phag", "Phnx", "Runr", "Shaw", "Sinh", "Sylo", "Syrc", "Tagb",
    "Tale", "Talu", "Taml", "Telu", "Tfng", "Tglg", "Thaa", "Thai", "Tibt", "Ugar", "Xpeo", "Xsux", "Yiii",
    "Cari", "Cham", "Kali", "Lepc", "Lyci", "Lydi", "Olck", "Rjng", "Saur", "Sund", "Vaii"};
constexpr uint32_t kScriptCommon = 126;

std::map<std::string, uint32_t> scriptNames() {
    std::map<std::string, uint32_t> codeOf;
    for (uint32_t i = 0; i < sizeof(kScriptCodes) / sizeof(kScriptCodes[0]); ++i)
        codeOf[kScriptCodes[i]] = i + 1;
    std::map<std::string, uint32_t> names;
    std::ifstream in(gDir + "/PropertyValueAliases.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        if (f.size() < 3 || f[0] != "sc")
            continue;
        if (f[1] == "Zyyy" || f[1] == "Zinh")
            names[f[2]] = kScriptCommon;
        else if (codeOf.count(f[1]))
            names[f[2]] = codeOf[f[1]];
    }
    return names;
}

bool inRanges(uint32_t c, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    for (auto [first, last] : ranges)
        if (c >= first && c <= last)
            return true;
    return false;
}

void writeTable(std::FILE* out, const Table& table) {
    std::fprintf(out, "const uint32_t k%sEntries[] = {", table.name.c_str());
    for (size_t i = 0; i < table.entries.size(); ++i)
        std::fprintf(out, "%s0x%08X,", i % 8 ? " " : "\n    ", table.entries[i]);
    std::fprintf(out, "\n};\n");
    const char* name = table.name.c_str();
    if (table.blockIndex.empty()) {
        std::fprintf(out, "const UnicodeRangeTable k%s = {k%sEntries, %u, %u, %zu, nullptr, nullptr};\n\n", name,
                     name, table.ascii, table.latin1, table.entries.size());
        return;
    }
    std::fprintf(out, "const uint16_t k%sBlockIndex[] = {", name);
    for (size_t i = 0; i < table.blockIndex.size(); ++i)
        std::fprintf(out, "%s%u,", i % 16 ? " " : "\n    ", table.blockIndex[i]);
    std::fprintf(out, "\n};\nconst uint8_t k%sBlockValues[] = {", name);
    for (size_t i = 0; i < table.blockValues.size(); ++i)
        std::fprintf(out, "%s%u,", i % 32 ? " " : "\n    ", table.blockValues[i]);
    std::fprintf(out, "\n};\n");
    std::fprintf(out, "const UnicodeRangeTable k%s = {k%sEntries, %u, %u, %zu, k%sBlockIndex, k%sBlockValues};\n\n",
                 name, name, table.ascii, table.latin1, table.entries.size(), name, name);
}


// The Indic shapers' category byte of U+0900-U+0DFF and U+1780-U+17FF
// (and U+0020, U+00A0, U+25CC, which stand in for consonants): bits 0-2
// the type (1 consonant, 2 virama, 3 independent vowel, 4 matra, 5 nukta
// or register shifter, 6 modifier), bit 3 a split matra, bits 4-5 the
// position of marks (0 pre-base, 1 post-base, 2 above, 3 below); for
// consonants bit 4 a reph former, bit 5 a reph placed after the post-base
// matras, bits 6-7 the consonant's form after a virama (1 below-base,
// 2 post-base, 3 pre-base). Bit 6 of a mark: Telugu and Kannada matras,
// which sit on the base before any below-base form, and Khmer's register
// shifters, which go before the base's vowels.
std::vector<uint32_t> indicCategories() {
    std::vector<uint32_t> type = fromFile("IndicSyllabicCategory.txt",
                                          {{"Consonant", 1}, {"Consonant_Dead", 1}, {"Virama", 2},
                                           {"Invisible_Stacker", 2}, {"Vowel_Independent", 3},
                                           {"Vowel_Dependent", 4}, {"Nukta", 5}, {"Register_Shifter", 5},
                                           {"Bindu", 6}, {"Visarga", 6}, {"Cantillation_Mark", 6}},
                                          0);
    std::vector<uint32_t> position = fromFile("IndicPositionalCategory.txt",
                                              {{"Left", 0}, {"Left_And_Right", 0}, {"Top_And_Left", 0},
                                               {"Top_And_Left_And_Right", 0}, {"Right", 1}, {"Top", 2},
                                               {"Top_And_Right", 2}, {"Top_And_Bottom", 2},
                                               {"Top_And_Bottom_And_Right", 2}, {"Overstruck", 2},
                                               {"Bottom", 3}, {"Bottom_And_Right", 3}, {"Bottom_And_Left", 3},
                                               {"Top_And_Bottom_And_Left", 0}},
                                              0);
    const uint32_t splitMatras[] = {0x09CB, 0x09CC, 0x0B48, 0x0B4B, 0x0B4C, 0x0BCA, 0x0BCB, 0x0BCC, 0x0C48, 0x0CC0, 0x0CC7,
                                    0x0CC8, 0x0CCA, 0x0CCB, 0x0D4A, 0x0D4B, 0x0D4C, 0x0DDA, 0x0DDC, 0x0DDD, 0x0DDE};
    // Consonant bits 4-7 by code point: reph formers and the forms a
    // consonant takes after a virama.
    std::map<uint32_t, uint32_t> consonantBits = {
        {0x0930, 0x70}, {0x09AC, 0x40}, {0x09AF, 0x80}, {0x09B0, 0x50}, {0x0A2F, 0x80}, {0x0A30, 0x40},
        {0x0A35, 0x40}, {0x0A39, 0x40}, {0x0AB0, 0x50}, {0x0B2F, 0x80}, {0x0B30, 0x50}, {0x0CB0, 0x70},
        {0x0D2F, 0x80}, {0x0D30, 0xC0}, {0x0D32, 0x40}, {0x0D35, 0x80}, {0x0DBA, 0x80}, {0x0DBB, 0x40},
        {0x179A, 0xC0}};
    std::vector<uint32_t> values(kCodeSpace, 0);
    auto inIndic = [](uint32_t c) { return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x1780 && c <= 0x17FF); };
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        if (!inIndic(c) || !gAssigned[c] || type[c] == 0)
            continue;
        uint32_t v = type[c];
        if (v == 4 || v == 5 || v == 6)
            v |= position[c] << 4;
        if (v == 1) {
            if (consonantBits.count(c))
                v |= consonantBits[c];
            // Oriya, Telugu, Kannada and Khmer consonants all subjoin.
            else if ((c >= 0x0B00 && c <= 0x0B7F) || (c >= 0x0C00 && c <= 0x0CFF) || (c >= 0x1780 && c <= 0x17FF))
                v |= 0x40;
        }
        if ((v & 7) == 4 && c >= 0x0C00 && c <= 0x0CFF)
            v |= 0x40;
        if (c == 0x17C9 || c == 0x17CA)
            v |= 0x40;
        values[c] = v;
    }
    for (uint32_t c : splitMatras)
        values[c] |= 8;
    // The Khmer vowels whose left part the shaper splits off as U+17C1 keep
    // only their top or right part: that is where what remains goes.
    const std::pair<uint32_t, uint32_t> khmerRemainders[] = {
        {0x17BE, 2}, {0x17BF, 1}, {0x17C0, 1}, {0x17C4, 1}, {0x17C5, 1}};
    for (auto [c, where] : khmerRemainders)
        values[c] = (values[c] & ~0x30u) | (where << 4);
    for (uint32_t c : {0x0020u, 0x00A0u, 0x25CCu})
        values[c] = 1;
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        fail("usage: unicodegen DATA_DIR OUTPUT.cpp");
    gDir = argv[1];
    readAges();
    readUnicodeData();
    std::vector<Table> tables;

    std::vector<uint32_t> category(kCodeSpace, 11), bidi(kCodeSpace, 8);
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        if (!gAssigned[c]) {
            // The defaults of unassigned code points in right-to-left blocks.
            if (inRanges(c, {{0x0600, 0x07BF}, {0xFB50, 0xFDCF}, {0xFDF0, 0xFDFF}, {0xFE70, 0xFEFF}}))
                bidi[c] = 0;
            else if (inRanges(c, {{0x0590, 0x05FF}, {0x07C0, 0x08FF}, {0xFB1D, 0xFB4F}, {0x10800, 0x10FFF}}))
                bidi[c] = 14;
            continue;
        }
        if (!gRows[c].category.empty())
            category[c] = kCategories.at(gRows[c].category);
        if (!gRows[c].bidi.empty())
            bidi[c] = kBidi.count(gRows[c].bidi) ? kBidi.at(gRows[c].bidi) : 12;
    }
    tables.push_back(encode("GeneralCategory", category));
    tables.push_back(encode("BidiClass", bidi));

    std::vector<uint32_t> grapheme = fromFile("auxiliary/GraphemeBreakProperty.txt", kGrapheme, 0);
    std::vector<uint32_t> logicalOrder = fromFile("PropList.txt", {{"Logical_Order_Exception", 1}}, 0);
    for (uint32_t c = 0; c < kCodeSpace; ++c)
        if (logicalOrder[c])
            grapheme[c] = 10;
    tables.push_back(encode("GraphemeBreak", grapheme));
    tables.push_back(encode("Script", fromFile("Scripts.txt", scriptNames(), 0)));

    std::vector<uint32_t> lineBreak = fromFile("LineBreak.txt", kLineBreak, 35);
    lineBreak[0x00AD] = 19;
    tables.push_back(encode("LineBreak", lineBreak));
    tables.push_back(encode("WordBreak", fromFile("auxiliary/WordBreakProperty.txt", kWord, 7)));

    std::vector<uint32_t> width = fromFile("EastAsianWidth.txt", kWidth, 4);
    for (uint32_t c = 0; c < kCodeSpace; ++c)
        if (!gAssigned[c] && inRanges(c, {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF},
                                          {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}}))
            width[c] = 5;
    tables.push_back(encode("EastAsianWidth", width));

    std::vector<uint32_t> joining = fromFile("ArabicShaping.txt", kJoining, 0, 2);
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        const std::string& gc = gRows[c].category;
        if (gAssigned[c] && joining[c] == 0 && (gc == "Mn" || gc == "Me" || gc == "Cf") && c != 0x200C &&
            c != 0x200D)
            joining[c] = 2;
    }
    tables.push_back(encode("JoiningType", joining));
    tables.push_back(encode("WhiteSpace", fromFile("PropList.txt", {{"White_Space", 1}}, 0)));
    std::vector<uint32_t> ignorable = fromFile("DerivedCoreProperties.txt", {{"Default_Ignorable_Code_Point", 1}}, 0);
    std::vector<uint32_t> selector = fromFile("PropList.txt", {{"Variation_Selector", 2}}, 0);
    for (uint32_t c = 0; c < kCodeSpace; ++c)
        ignorable[c] |= selector[c];
    tables.push_back(encode("Ignorable", ignorable));
    tables.push_back(encode("IndicCategory", indicCategories()));
    tables.push_back(encode("EastAsianClass", eastAsianClasses(category, lineBreak, width)));

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out)
        fail(std::string("cannot write ") + argv[2]);
    std::fprintf(out, "// Written by tools/unicodegen from the Unicode Character Database.\n");
    std::fprintf(out, "#include \"text/engine/layout/UnicodeTables.h\"\n\n");
    for (const Table& table : tables)
        writeTable(out, table);

    // Mirroring pairs, sorted.
    std::vector<std::pair<uint32_t, uint32_t>> mirrors;
    eachRange("BidiMirroring.txt", [&](uint32_t first, uint32_t, const std::vector<std::string>& f) {
        uint32_t mirror = uint32_t(std::stoul(f[1], nullptr, 16));
        if (gAssigned[first] && gAssigned[mirror])
            mirrors.push_back({first, mirror});
        // mirrorChar asks only Other Neutrals (see UnicodeProperties.cpp).
        if (gAssigned[first] && gAssigned[mirror] && bidi[first] != 12)
            fail("a mirrored character that is not an Other Neutral");
    });
    std::sort(mirrors.begin(), mirrors.end());
    std::fprintf(out, "const UnicodeMirror kMirrors[] = {");
    for (size_t i = 0; i < mirrors.size(); ++i)
        std::fprintf(out, "%s{0x%04X, 0x%04X},", i % 6 ? " " : "\n    ", mirrors[i].first, mirrors[i].second);
    std::fprintf(out, "\n};\nconst size_t kMirrorCount = %zu;\n\n", mirrors.size());

    // Simple case mappings.
    std::fprintf(out, "const UnicodeCasePair kCasePairs[] = {");
    size_t pairs = 0;
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        if (!gAssigned[c] || (!gRows[c].upper && !gRows[c].lower))
            continue;
        std::fprintf(out, "%s{0x%04X, 0x%04X, 0x%04X},", pairs % 4 ? " " : "\n    ", c, gRows[c].upper ? gRows[c].upper : c,
                     gRows[c].lower ? gRows[c].lower : c);
        ++pairs;
    }
    std::fprintf(out, "\n};\nconst size_t kCasePairCount = %zu;\n\n", pairs);

    // Special casings: unconditional ones and those of Turkic languages.
    std::fprintf(out, "const UnicodeSpecialCase kSpecialCases[] = {");
    size_t specials = 0;
    {
        std::ifstream in(gDir + "/SpecialCasing.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> f = fields(line);
            if (f.size() < 5 || f[0].empty())
                continue;
            std::string condition = f.size() > 4 ? f[4] : "";
            bool turkic = condition == "tr" || condition == "az" || condition == "tr Not_Before_Dot" ||
                          condition == "az Not_Before_Dot";
            if (!condition.empty() && !turkic)
                continue;
            if (turkic && condition.rfind("az", 0) == 0)
                continue;  // the same mappings as tr
            uint32_t c = uint32_t(std::stoul(f[0], nullptr, 16));
            auto list = [](const std::string& text) {
                std::vector<uint32_t> points;
                std::stringstream stream(text);
                std::string hex;
                while (stream >> hex)
                    points.push_back(uint32_t(std::stoul(hex, nullptr, 16)));
                points.resize(3, 0);
                return points;
            };
            std::vector<uint32_t> lower = list(f[1]), upper = list(f[3]);
            auto count = [](const std::string& text) {
                std::stringstream stream(text);
                std::string hex;
                int n = 0;
                while (stream >> hex)
                    ++n;
                return n;
            };
            std::fprintf(out, "\n    {0x%04X, %d, %d, %d, {0x%04X, 0x%04X, 0x%04X}, {0x%04X, 0x%04X, 0x%04X}},", c,
                         turkic ? 1 : 0, count(f[3]), count(f[1]), upper[0], upper[1], upper[2], lower[0], lower[1],
                         lower[2]);
            ++specials;
        }
    }
    std::fprintf(out, "\n};\nconst size_t kSpecialCaseCount = %zu;\n\n", specials);

    // Canonical compositions: two-point canonical decompositions of code
    // points not excluded from composition.
    std::vector<uint32_t> excluded = fromFile("DerivedNormalizationProps.txt", {{"Full_Composition_Exclusion", 1}}, 0);
    std::vector<std::array<uint32_t, 3>> compositions;
    for (uint32_t c = 0; c < kCodeSpace; ++c) {
        const std::string& d = gRows[c].decomposition;
        if (!gAssigned[c] || d.empty() || d[0] == '<' || excluded[c])
            continue;
        std::stringstream stream(d);
        std::string a, b;
        if (stream >> a >> b)
            compositions.push_back({uint32_t(std::stoul(a, nullptr, 16)), uint32_t(std::stoul(b, nullptr, 16)), c});
    }
    std::sort(compositions.begin(), compositions.end());
    std::fprintf(out, "const UnicodeComposition kCompositions[] = {");
    for (size_t i = 0; i < compositions.size(); ++i)
        std::fprintf(out, "%s{0x%04X, 0x%04X, 0x%04X},", i % 4 ? " " : "\n    ", compositions[i][0],
                     compositions[i][1], compositions[i][2]);
    std::fprintf(out, "\n};\nconst size_t kCompositionCount = %zu;\n", compositions.size());
    std::fclose(out);
    return 0;
}
