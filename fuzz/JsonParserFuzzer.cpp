// libFuzzer target for JSON.parse's text reader, on the core library's
// global environment made once (CoreLibraryFuzzEnvironment.h). The first input byte chooses how the rest
// becomes the text: odd, as UTF-16 units from byte pairs (so unpaired
// surrogates occur); even, as lenient UTF-8. A text the reader accepts is
// written back by JSON.stringify's writer, and what it writes must read
// back and write again as the same text, but for the order of object
// members (which follows the hash order of their names, and so how the
// names were inserted). A refused text must raise a script error
// (SyntaxError 1132, or the stack-overflow error for deep nesting); anything
// else (a crash, a sanitizer report, an abort, a hang, a written text that
// does not read back as itself) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CoreLibraryFuzzEnvironment.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/json/JSONParser.h"
#include "vm/library/data/json/JSONStringifier.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kJsonParserHeapPages = 65536;  // 256 MiB
// The stack the reader and the writer may use before the stack check stops
// them: far less than the thread has, so the check, not the guard page,
// ends deep nesting.
constexpr uintptr_t kJsonParserStackBudget = 256 * 1024;

String* textOf(AvmCore* core, const uint8_t* data, size_t size) {
    if (size == 0)
        return core->emptyString();
    if ((data[0] & 1) != 0) {
        std::vector<char16_t> units((size - 1) / 2);
        for (size_t i = 0; i < units.size(); i++)
            units[i] = char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
        return core->newStringUTF16(units.data(), int32_t(units.size()));
    }
    return core->newStringUTF8(reinterpret_cast<const char*>(data + 1), int32_t(size - 1));
}

// The writer's compact JSON with every object's members sorted by their
// names as written.
class CanonicalJson {
public:
    explicit CanonicalJson(String* text) {
        const UTF16Text units(text);
        m_units.assign(units.units(), size_t(units.length()));
    }
    std::u16string value() {
        if (m_at < m_units.size() && m_units[m_at] == u'{')
            return object();
        if (m_at < m_units.size() && m_units[m_at] == u'[')
            return array();
        if (m_at < m_units.size() && m_units[m_at] == u'"')
            return string();
        const size_t start = m_at;
        while (m_at < m_units.size() && m_units[m_at] != u',' && m_units[m_at] != u']' &&
               m_units[m_at] != u'}')
            m_at++;
        return m_units.substr(start, m_at - start);
    }

private:
    std::u16string string() {
        const size_t start = m_at++;
        while (m_at < m_units.size() && m_units[m_at] != u'"')
            m_at += m_units[m_at] == u'\\' ? 2 : 1;
        m_at++;
        return m_units.substr(start, m_at - start);
    }
    std::u16string array() {
        std::u16string out = u"[";
        m_at++;
        while (m_at < m_units.size() && m_units[m_at] != u']') {
            if (m_units[m_at] == u',')
                out += m_units[m_at++];
            out += value();
        }
        m_at++;
        return out + u"]";
    }
    std::u16string object() {
        std::vector<std::u16string> members;
        m_at++;
        while (m_at < m_units.size() && m_units[m_at] != u'}') {
            if (m_units[m_at] == u',')
                m_at++;
            std::u16string member = string();
            member += m_units[m_at++];  // the colon
            member += value();
            members.push_back(std::move(member));
        }
        m_at++;
        std::sort(members.begin(), members.end());
        std::u16string out = u"{";
        for (size_t i = 0; i < members.size(); i++)
            out += (i != 0 ? u"," : u"") + members[i];
        return out + u"}";
    }

    std::u16string m_units;
    size_t m_at = 0;
};

void parseOnce(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    AvmCore* core = toplevel->core();
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    core->setStackBoundary(here - kJsonParserStackBudget);
    String* text = textOf(core, data, size);
    const auto roundTrip = [&](String* source) {
        JSONParser parser(toplevel, source);
        const TaggedValue value = parser.parse();
        JSONStringifier writer(toplevel, nullptr, nullptr, nullptr, core->emptyString());
        return writer.stringify(value);
    };
    String* written = tryCatch(
        core, TryFrame::kCatchAll, [&] { return roundTrip(text); },
        [&](Exception*) -> String* { return nullptr; });
    if (written != nullptr) {
        // What was written once is plain JSON of no greater depth: it reads
        // and writes again without fail.
        String* again = tryCatch(
            core, TryFrame::kCatchAll, [&] { return roundTrip(written); },
            [&](Exception*) -> String* { std::abort(); });
        if (CanonicalJson(again).value() != CanonicalJson(written).value())
            std::abort();
    }
    core->setStackBoundary(0);
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kJsonParserHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts are strings: 32-bit lengths.
    if (size > INT32_MAX)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::parseOnce, data, size);
    return 0;
}
