#include "vm/core/VerboseOptions.h"

#include <pcre.h>

#include <cstring>

#include "vm/strings/TextWriter.h"

namespace Nerith {

namespace {

enum class Switch : uint8_t { flag, memoryStatistics, sweepReport, occupancyReport };

struct Name {
    const char* text;
    Switch what;
    uint32_t flag;
};

constexpr Name kNames[] = {
    {"parse", Switch::flag, kVerboseParse},       {"verify", Switch::flag, kVerboseVerify},
    {"interp", Switch::flag, kVerboseInterp},     {"traits", Switch::flag, kVerboseTraits},
    {"builtins", Switch::flag, kVerboseBuiltins}, {"execpolicy", Switch::flag, kVerboseExecPolicy},
    {"memstats", Switch::memoryStatistics, 0},    {"sweep", Switch::sweepReport, 0},
    {"occupancy", Switch::occupancyReport, 0},
};

bool startsWith(const char* token, size_t length, const char* name) {
    const size_t nameLength = std::strlen(name);
    return length >= nameLength && std::memcmp(token, name, nameLength) == 0;
}

void applyToken(VerboseOptionWords& words, const char* token, size_t length) {
    for (const Name& name : kNames) {
        if (!startsWith(token, length, name.text))
            continue;
        switch (name.what) {
            case Switch::flag:
                words.flags |= name.flag;
                break;
            case Switch::memoryStatistics:
                words.memoryStatistics = true;
                break;
            case Switch::sweepReport:
                words.sweepReport = true;
                break;
            case Switch::occupancyReport:
                words.occupancyReport = true;
                break;
        }
        return;
    }
    words.unrecognised = token;
    words.unrecognisedLength = length;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads decimal digits at text[at], saturating at the largest number.
uint32_t readNumber(const char* text, size_t length, size_t& at) {
    uint64_t value = 0;
    for (; at < length && isDigit(text[at]); at++) {
        value = value * 10 + uint32_t(text[at] - '0');
        if (value > UINT32_MAX)
            value = UINT32_MAX;
    }
    return uint32_t(value);
}

char* copyText(const char* text, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

}  // namespace

VerboseOptionWords parseVerboseOptions(const char* text) {
    VerboseOptionWords words;
    if (text == nullptr)
        return words;
    size_t start = 0;
    size_t at = 0;
    for (;; at++) {
        const char c = text[at];
        const bool atEnd = c < ' ';
        if (atEnd || c == ',') {
            if (at > start)
                applyToken(words, text + start, at - start);
            if (atEnd)
                return words;
            start = at + 1;
        }
    }
}

MethodSelector* MethodSelector::parse(const char* text, size_t length) {
    if (length == 0)
        return nullptr;
    MethodSelector* selector = new MethodSelector();
    size_t at = 0;
    if (text[0] == '-' && length > 1 && isDigit(text[1])) {
        at = 1;
        selector->m_hasHigh = true;
        selector->m_high = readNumber(text, length, at);
    } else if (isDigit(text[0])) {
        selector->m_hasLow = true;
        selector->m_low = readNumber(text, length, at);
        if (at + 1 < length && text[at] == '-' && isDigit(text[at + 1])) {
            at++;
            selector->m_hasHigh = true;
            selector->m_high = readNumber(text, length, at);
        } else if (at < length) {
            // A number followed by anything else selects that one method.
            selector->m_hasHigh = true;
            selector->m_high = selector->m_low;
        }
    } else if (text[0] == '%') {
        const char* pattern = text + 1;
        const char* close = static_cast<const char*>(std::memchr(pattern, '%', length - 1));
        selector->m_kind = Kind::namePattern;
        selector->m_text = copyText(pattern, close != nullptr ? size_t(close - pattern) : length - 1);
    } else {
        selector->m_kind = Kind::exactName;
        selector->m_text = copyText(text, length);
    }
    return selector;
}

MethodSelector::~MethodSelector() {
    delete[] m_text;
}

bool MethodSelector::selectsNumber(uint32_t number) const {
    return m_kind == Kind::numberRange && (!m_hasLow || number >= m_low) && (!m_hasHigh || number <= m_high);
}

bool MethodSelector::selectsName(const std::string& name) const {
    if (m_kind == Kind::exactName)
        return name == m_text;
    if (m_kind != Kind::namePattern)
        return false;
    const char* error = nullptr;
    int errorOffset = 0;
    pcre* pattern = pcre_compile(m_text, 0, &error, &errorOffset, nullptr);
    // A pattern PCRE refuses selects nothing.
    if (pattern == nullptr)
        return false;
    const int found = pcre_exec(pattern, nullptr, name.data(), int(name.size()), 0, 0, nullptr, 0);
    pcre_free(pattern);
    return found >= 0;
}

void MethodSelector::describe(TextWriter& out) const {
    switch (m_kind) {
        case Kind::exactName:
            out.writeCString("methods with a name that exactly matches '");
            out.writeCString(m_text);
            out.writeCString("'");
            return;
        case Kind::namePattern:
            out.writeCString("methods with names matching '");
            out.writeCString(m_text);
            out.writeCString("'");
            return;
        case Kind::numberRange:
            out.writeCString("methods processed in the range ");
            if (m_hasLow)
                out.writeUint(m_low);
            out.writeCString("-");
            if (m_hasHigh)
                out.writeUint(m_high);
            return;
    }
}

}  // namespace Nerith
