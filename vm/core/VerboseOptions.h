// The verbose switches of the core: the flags of the -verbose option, which
// name the stages whose work is written to the console, and the
// verbose-only rules, which limit that output to selected methods.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Nerith {

class TextWriter;

// Verbose flags, one per stage.
constexpr uint32_t kVerboseExecPolicy = 0x02000000;
constexpr uint32_t kVerboseTraits = 0x04000000;
constexpr uint32_t kVerboseInterp = 0x10000000;
constexpr uint32_t kVerboseVerify = 0x20000000;
constexpr uint32_t kVerboseParse = 0x40000000;
constexpr uint32_t kVerboseBuiltins = 0x80000000;

// What a -verbose text asks for.
struct VerboseOptionWords {
    uint32_t flags = 0;
    // Collector reports rather than VM stages.
    bool memoryStatistics = false;
    bool sweepReport = false;
    bool occupancyReport = false;
    // The last token that named nothing (a pointer into the text), or null.
    const char* unrecognised = nullptr;
    size_t unrecognisedLength = 0;
};

// Comma-separated tokens, up to the first character below a space. A token
// names a switch when it starts with the switch's name, so "verifyall" is
// "verify". Never fails.
VerboseOptionWords parseVerboseOptions(const char* text);

// One verbose-only rule: which methods it selects, by their process-wide
// number (their pool's first method number plus their method id) or by their
// printed name.
class MethodSelector {
public:
    enum class Kind : uint8_t {
        numberRange,  // low..high, either bound open
        exactName,
        namePattern,  // a regular expression over the printed name
    };

    // One rule, as written between the commas (double quotes already
    // removed); null when the text selects nothing (it is empty). The
    // selector is the caller's to delete.
    static MethodSelector* parse(const char* text, size_t length);
    ~MethodSelector();
    MethodSelector(const MethodSelector&) = delete;
    MethodSelector& operator=(const MethodSelector&) = delete;

    Kind kind() const { return m_kind; }
    // For numberRange: the bounds that are set.
    bool hasLow() const { return m_hasLow; }
    bool hasHigh() const { return m_hasHigh; }
    uint32_t low() const { return m_low; }
    uint32_t high() const { return m_high; }
    bool selectsNumber(uint32_t number) const;
    // For the name kinds: the printed name equals the text, or the pattern
    // (a PCRE expression) matches somewhere in it.
    bool selectsName(const std::string& name) const;
    // For the name kinds: the name or the pattern (NUL-terminated).
    const char* text() const { return m_text; }

    // What the verbose log says the selector selects.
    void describe(TextWriter& out) const;

private:
    MethodSelector() = default;

    Kind m_kind = Kind::numberRange;
    bool m_hasLow = false;
    bool m_hasHigh = false;
    uint32_t m_low = 0;
    uint32_t m_high = 0;
    char* m_text = nullptr;
};

}  // namespace Nerith
