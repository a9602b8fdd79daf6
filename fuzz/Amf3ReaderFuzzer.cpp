// libFuzzer target for the AMF3 decoder, as ByteArray.readObject meets a
// saved file: each input is read as one value by the core's reader on the
// core library's global environment, and a value that reads is written again
// and read back, so the encoder meets every shape the decoder can make; what
// it wrote must read back whole as the same value, and a short value must
// write again as bytes of the same length. The order of members and
// dictionary entries follows their hash order (for object keys, the keys'
// addresses), which differs from one read to the next: the bytes may differ
// in order, and so in which index each object, string and class takes in
// its reference table; a reference to index 64 or more (32 or more for
// classes) takes two bytes, one below that. A script error (RangeError,
// EOFError, ArgumentError, the nesting limit) is the expected end of a bad
// input; anything else (a crash, a sanitizer report, an abort, a hang, a
// written value that does not read back as itself) is a finding.
//
// A weak-keyed dictionary read back holds its object keys only weakly, and
// any allocation after the read may start a collection that takes them: each
// reader lives on until the check of its value ends, so its object table
// keeps every object it made, and what is written and compared is what was
// read whenever the collector runs.
//
// Every input runs on one global environment (CoreLibraryFuzzEnvironment.h):
// making the core library's environment costs some hundred times reading a
// value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "CoreLibraryFuzzEnvironment.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/amf/Amf3CoreCodec.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/types/Traits.h"

namespace Nerith {
namespace {

// Large enough for any honest value of a fuzz input's size.
constexpr uint32_t kAmf3ReaderHeapPages = 65536;  // 256 MiB

// Values written in fewer bytes have every reference index in one byte, so
// their length does not depend on the order of their entries: the shortest
// value with a two-byte reference holds 33 class records of at least three
// bytes (0A, header, alias) or 65 objects of at least two.
constexpr uint32_t kOneByteReferencesBelow = 99;

// One value read by `reader` from `bytes`, which it must take whole.
TaggedValue readWhole(CoreAmf3Reader& reader, const ByteArray& bytes) {
    const TaggedValue value = reader.readAtom();
    if (bytes.position() != bytes.length())
        std::abort();
    return value;
}

ByteArrayObject* newByteArray(Toplevel* toplevel) {
    return static_cast<ByteArrayObject*>(
        toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
}

// A text of a value that does not depend on the order in which objects
// enumerate their members: members are sorted, an object met again on its
// own path is written as a cycle, and an object met on several paths is
// written out on each. Null when the text passes the limit.
class ValueText {
public:
    explicit ValueText(Toplevel* toplevel) : m_toplevel(toplevel), m_core(toplevel->core()) {}

    const std::string* of(TaggedValue value) {
        m_text.clear();
        append(value, nullptr, m_text);
        return m_text.size() <= kLimit ? &m_text : nullptr;
    }

private:
    static constexpr size_t kLimit = 1 << 20;
    // The objects from the value down to the one being written, on the
    // stack.
    struct Path {
        const ScriptInstance* object;
        const Path* up;
    };

    bool instanceOf(TaggedValue value, uint32_t classId) {
        return m_toplevel->builtinClass(classId)->isInstance(value);
    }

    void append(TaggedValue value, const Path* path, std::string& out) {
        if (out.size() > kLimit)
            return;
        out += char('0' + kindOf(value));
        if (isDoubleValue(value)) {
            const double number = doubleOf(value);
            uint64_t bits;
            std::memcpy(&bits, &number, sizeof bits);
            out += std::to_string(bits);
            return;
        }
        if (!isObjectValue(value)) {
            out += UTF8Text(m_core->valueToString(value)).c_str();
            return;
        }
        ScriptInstance* object = scriptObjectOf(value);
        for (const Path* at = path; at != nullptr; at = at->up) {
            if (at->object == object) {
                out += "<cycle>";
                return;
            }
        }
        const Path here{object, path};
        if (instanceOf(value, CoreLibraryAbc::ByteArray::kClassId)) {
            const ByteArray& bytes = static_cast<ByteArrayObject*>(object)->store();
            out.append(reinterpret_cast<const char*>(bytes.bytes()), bytes.length());
            return;
        }
        if (instanceOf(value, CoreLibraryAbc::Date::kClassId)) {
            out += std::to_string(m_core->valueToNumber(value));
            return;
        }
        if (instanceOf(value, CoreLibraryAbc::XML::kClassId) ||
            instanceOf(value, CoreLibraryAbc::XMLList::kClassId)) {
            out += UTF8Text(m_core->valueToString(value)).c_str();
            return;
        }
        if (String* name = object->traits()->name())
            out += UTF8Text(name).c_str();
        std::vector<std::string> members;
        for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index)) {
            std::string member;
            append(object->nextName(index), &here, member);
            member += '=';
            append(object->nextValue(index), &here, member);
            if (member.size() > kLimit) {
                out.append(kLimit, '.');
                return;
            }
            members.push_back(std::move(member));
        }
        std::sort(members.begin(), members.end());
        out += '{';
        for (const std::string& member : members) {
            out += member;
            out += ',';
        }
        out += '}';
    }

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    std::string m_text;
};

void readOnce(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    AvmCore* core = toplevel->core();
    ByteArrayObject* written = tryCatch(
        core, TryFrame::kCatchAll,
        [&] {
            ByteArrayObject* input = newByteArray(toplevel);
            input->store().write(data, uint32_t(size));
            input->store().setPosition(0);
            CoreAmf3Reader reader(toplevel, &input->store());
            const TaggedValue value = reader.readAtom();
            ByteArrayObject* again = newByteArray(toplevel);
            again->writeObject(value);
            again->store().setPosition(0);
            return again;
        },
        [&](Exception*) -> ByteArrayObject* { return nullptr; });
    if (written != nullptr) {
        // Bytes the encoder wrote read back as the value written,
        // and write again as bytes of the same length.
        tryCatch(
            core, TryFrame::kCatchAll,
            [&] {
                CoreAmf3Reader reader(toplevel, &written->store());
                const TaggedValue value = readWhole(reader, written->store());
                ByteArrayObject* third = newByteArray(toplevel);
                third->writeObject(value);
                if (written->store().length() < kOneByteReferencesBelow &&
                    third->store().length() != written->store().length())
                    std::abort();
                written->store().setPosition(0);
                CoreAmf3Reader firstReader(toplevel, &written->store());
                const TaggedValue first = readWhole(firstReader, written->store());
                third->store().setPosition(0);
                CoreAmf3Reader secondReader(toplevel, &third->store());
                const TaggedValue second = readWhole(secondReader, third->store());
                ValueText firstText(toplevel);
                ValueText secondText(toplevel);
                const std::string* one = firstText.of(first);
                const std::string* two = secondText.of(second);
                if (one != nullptr && two != nullptr && *one != *two)
                    std::abort();
                return 0;
            },
            [&](Exception*) -> int { std::abort(); });
    }
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kAmf3ReaderHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte arrays hold 32-bit lengths.
    if (size > UINT32_MAX / 2)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::readOnce, data, size);
    return 0;
}
