// libFuzzer target for the byte store as script drives it: each input is a
// sequence of operations on two byte arrays (typed reads and writes, lengths,
// positions, indexed bytes, block copies between and within them, text,
// compression, the atomics, clearing), each run both on the real arrays and
// on a plain vector model of them. After every operation both must agree on
// the bytes, the length, the position and whether a script error was raised;
// anything else (a disagreement, a crash, a sanitizer report) is a finding.
// Lengths and positions stay below 2^17, so the 24 MiB steps of script
// lengths are left to the unit tests.
//
// One core over the core library's global environment serves every input
// (CoreLibraryFuzzEnvironment.h).
//
// Some 560 inputs a second: the LZMA encoder, run for every compress call,
// takes half of an input.
#include <bit>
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
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kByteArrayOperationsHeapPages = 65536;  // 256 MiB
constexpr uint32_t kLengthBound = 1u << 17;

using Bytes = std::vector<uint8_t>;

// What script can see of one byte array.
struct Model {
    Bytes bytes;
    uint32_t position = 0;
    bool littleEndian = false;

    uint32_t length() const { return uint32_t(bytes.size()); }
    uint32_t available() const { return position < length() ? length() - position : 0; }
    // A new length, as the length setter and every growth through it make
    // it: a position past the end comes back to it.
    void setLength(uint32_t length) {
        bytes.resize(length, 0);
        position = std::min(position, length);
    }
    // Zeros fill any gap between the end and the position.
    void write(const uint8_t* source, uint32_t count) {
        const Bytes copy(source, source + count);
        if (position + count > length())
            bytes.resize(position + count, 0);
        std::copy(copy.begin(), copy.end(), bytes.begin() + position);
        position += count;
    }
    void writeNumber(uint64_t value, uint32_t count) {
        uint8_t out[8];
        for (uint32_t i = 0; i < count; i++)
            out[littleEndian ? i : count - 1 - i] = uint8_t(value >> (8 * i));
        write(out, count);
    }
    // False when fewer bytes are left (the real read raises then).
    bool readNumber(uint32_t count, uint64_t& value) {
        if (available() < count)
            return false;
        value = 0;
        for (uint32_t i = 0; i < count; i++)
            value |= uint64_t(bytes[position + (littleEndian ? i : count - 1 - i)]) << (8 * i);
        position += count;
        return true;
    }
};

// UTF-8 as the standard encoders write it: a surrogate that is not half
// of a pair is U+FFFD.
Bytes utf8Of(const std::u16string& units) {
    Bytes out;
    for (size_t i = 0; i < units.size(); i++) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(uint8_t(c));
        } else if (c < 0x800) {
            out.insert(out.end(), {uint8_t(0xC0 | c >> 6), uint8_t(0x80 | (c & 0x3F))});
        } else if (c < 0x10000) {
            out.insert(out.end(), {uint8_t(0xE0 | c >> 12), uint8_t(0x80 | (c >> 6 & 0x3F)),
                                   uint8_t(0x80 | (c & 0x3F))});
        } else {
            out.insert(out.end(), {uint8_t(0xF0 | c >> 18), uint8_t(0x80 | (c >> 12 & 0x3F)),
                                   uint8_t(0x80 | (c >> 6 & 0x3F)), uint8_t(0x80 | (c & 0x3F))});
        }
    }
    return out;
}

// The input read as operation codes and arguments; zeros past its end.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint64_t next(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; i++)
            value |= uint64_t(m_at < m_size ? m_data[m_at++] : 0) << (8 * i);
        return value;
    }
    // A length or position: mostly small, at most kLengthBound.
    uint32_t extent() { return uint32_t(next(3)) % (kLengthBound + 1); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const kAlgorithms[] = {"zlib", "deflate", "lzma"};

class Run {
public:
    explicit Run(Toplevel* toplevel) : m_core(toplevel->core()) {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId);
        for (ByteArrayObject*& array : m_arrays)
            array = static_cast<ByteArrayObject*>(cls->constructNoArguments());
    }

    void step(Input& in);

private:
    // Runs the operation; it must raise exactly when the model says so.
    template <class Operation>
    void expect(bool raises, Operation&& operation) {
        const bool raised = tryCatch(
            m_core, TryFrame::kCatchAll,
            [&] {
                operation();
                return false;
            },
            [&](Exception*) { return true; });
        if (raised != raises)
            std::abort();
    }
    void check() const;

    AvmCore* const m_core;
    ByteArrayObject* m_arrays[2];
    Model m_models[2];
};

void Run::check() const {
    for (int i = 0; i < 2; i++) {
        const ByteArray& store = m_arrays[i]->store();
        const Model& model = m_models[i];
        if (store.length() != model.length() || store.position() != model.position ||
            (model.length() != 0 && std::memcmp(store.bytes(), model.bytes.data(), model.length()) != 0))
            std::abort();
    }
}

void Run::step(Input& in) {
    const uint8_t code = uint8_t(in.next(1));
    const int which = code & 1;
    ByteArrayObject* array = m_arrays[which];
    Model& model = m_models[which];
    // Writes far past the end keep growing an array; start it again before
    // the checks grow costly.
    if (model.length() > 2 * kLengthBound) {
        model.bytes.clear();
        model.position = 0;
        expect(false, [&] { array->clear(); });
    }
    uint64_t value = 0;
    switch (code >> 1) {
        case 0: {
            const uint8_t byte = uint8_t(in.next(1));
            model.writeNumber(byte, 1);
            expect(false, [&] { array->writeByte(byte); });
            break;
        }
        case 1: {
            const uint16_t half = uint16_t(in.next(2));
            model.writeNumber(half, 2);
            expect(false, [&] { array->writeShort(int16_t(half)); });
            break;
        }
        case 2: {
            const uint32_t word = uint32_t(in.next(4));
            model.writeNumber(word, 4);
            expect(false, [&] { array->writeInt(int32_t(word)); });
            break;
        }
        case 3: {
            const uint64_t bits = in.next(8);
            model.writeNumber(bits, 8);
            expect(false, [&] { array->writeDouble(std::bit_cast<double>(bits)); });
            break;
        }
        case 4: {
            const double number = std::bit_cast<double>(in.next(8));
            model.writeNumber(std::bit_cast<uint32_t>(float(number)), 4);
            expect(false, [&] { array->writeFloat(number); });
            break;
        }
        case 5: {
            const bool read = model.readNumber(1, value);
            expect(!read, [&] {
                if (array->readUnsignedByte() != value)
                    std::abort();
            });
            break;
        }
        case 6: {
            const bool read = model.readNumber(2, value);
            expect(!read, [&] {
                if (array->readShort() != int16_t(value))
                    std::abort();
            });
            break;
        }
        case 7: {
            const bool read = model.readNumber(4, value);
            expect(!read, [&] {
                if (array->readUnsignedInt() != uint32_t(value))
                    std::abort();
            });
            break;
        }
        case 8: {
            const bool read = model.readNumber(8, value);
            expect(!read, [&] {
                if (std::bit_cast<uint64_t>(array->readDouble()) != value)
                    std::abort();
            });
            break;
        }
        case 9: {
            const uint32_t position = in.extent();
            model.position = position;
            expect(false, [&] { array->set_position(position); });
            break;
        }
        case 10: {
            const uint32_t length = in.extent();
            model.setLength(length);
            expect(false, [&] { array->set_length(length); });
            break;
        }
        case 11: {
            const uint32_t index = in.extent();
            const uint8_t byte = uint8_t(in.next(1));
            if (index >= model.length())
                model.setLength(index + 1);
            model.bytes[index] = byte;
            expect(false, [&] { array->setIndexedProperty(index, integerValue(int8_t(byte))); });
            break;
        }
        case 12: {
            const uint32_t index = in.extent();
            const TaggedValue expected =
                index < model.length() ? integerValue(model.bytes[index]) : kUndefinedValue;
            expect(false, [&] {
                if (array->getIndexedProperty(index) != expected)
                    std::abort();
            });
            break;
        }
        case 13:
            model.bytes.clear();
            model.position = 0;
            expect(false, [&] { array->clear(); });
            break;
        case 14: {
            // Compression and back: the same bytes, read from the start.
            String* algorithm = m_core->internCString(kAlgorithms[in.next(1) % 3]);
            if (model.length() != 0)
                model.position = 0;
            expect(false, [&] {
                array->_compress(algorithm);
                array->_uncompress(algorithm);
            });
            break;
        }
        case 15: {
            // Whatever the bytes are: either they decompress, and the result
            // is read from the start, or nothing changes.
            String* algorithm = m_core->internCString(kAlgorithms[in.next(1) % 3]);
            const bool raised = tryCatch(
                m_core, TryFrame::kCatchAll,
                [&] {
                    array->_uncompress(algorithm);
                    return false;
                },
                [&](Exception*) { return true; });
            if (!raised && model.length() != 0) {
                const ByteArray& store = array->store();
                if (store.position() != 0)
                    std::abort();
                model.bytes.assign(store.bytes(), store.bytes() + store.length());
                model.position = 0;
            }
            break;
        }
        case 16: {
            // writeBytes: a zero count means the rest of the source.
            const int from = int(in.next(1) & 1);
            const uint32_t offset = in.extent();
            const uint32_t count = in.extent();
            const Model& source = m_models[from];
            const uint32_t n = count != 0 ? count : source.length() - offset;
            const uint32_t start = std::min(offset, source.length());
            const bool raises = n > source.length() - start;
            if (!raises && n != 0)
                model.write(source.bytes.data() + start, n);
            expect(raises, [&] { array->writeBytes(m_arrays[from], offset, count); });
            break;
        }
        case 17: {
            // readBytes: a zero count means every byte available.
            const int into = int(in.next(1) & 1);
            const uint32_t offset = in.extent();
            const uint32_t count = in.extent();
            Model& target = m_models[into];
            const uint32_t n = count != 0 ? count : model.available();
            const bool raises = model.available() < n;
            if (!raises) {
                // n bytes are available, so none is asked for past the end.
                const Bytes copy = n != 0 ? Bytes(model.bytes.begin() + model.position,
                                                  model.bytes.begin() + model.position + n)
                                          : Bytes();
                model.position += n;
                if (offset + n >= target.length())
                    target.setLength(offset + n);
                std::copy(copy.begin(), copy.end(), target.bytes.begin() + offset);
            }
            expect(raises, [&] { array->readBytes(m_arrays[into], offset, count); });
            break;
        }
        case 18: {
            const bool current = (in.next(1) & 1) != 0;
            const uint32_t expected = current ? model.length() : in.extent();
            const uint32_t length = in.extent();
            const uint32_t found = model.length();
            if (found == expected)
                model.setLength(length);
            expect(false, [&] {
                if (uint32_t(array->atomicCompareAndSwapLength(int32_t(expected), int32_t(length))) != found)
                    std::abort();
            });
            break;
        }
        case 19: {
            const uint32_t index = in.extent();
            const uint32_t expected = uint32_t(in.next(4));
            const uint32_t replacement = uint32_t(in.next(4));
            const bool raises = model.length() < 4 || index > model.length() - 4 || index % 4 != 0;
            uint32_t found = 0;
            if (!raises) {
                std::memcpy(&found, model.bytes.data() + index, 4);
                if (found == expected)
                    std::memcpy(model.bytes.data() + index, &replacement, 4);
            }
            expect(raises, [&] {
                if (uint32_t(array->atomicCompareAndSwapIntAt(int32_t(index), int32_t(expected),
                                                              int32_t(replacement))) != found)
                    std::abort();
            });
            break;
        }
        case 20:
            model.littleEndian = !model.littleEndian;
            expect(false, [&] {
                array->set_endian(m_core->internCString(model.littleEndian ? "littleEndian" : "bigEndian"));
            });
            break;
        case 21: {
            // Text: writeUTF (a 16-bit length first) or writeUTFBytes of units
            // taken from the input, lone surrogates included.
            const bool prefixed = (in.next(1) & 1) != 0;
            std::u16string units(in.next(1) % 16, u' ');
            for (char16_t& unit : units)
                unit = char16_t(in.next(2));
            const Bytes utf8 = utf8Of(units);
            if (prefixed)
                model.writeNumber(utf8.size(), 2);
            model.write(utf8.data(), uint32_t(utf8.size()));
            String* text = m_core->newStringUTF16(units.data(), int32_t(units.size()));
            expect(false, [&] {
                if (prefixed)
                    array->writeUTF(text);
                else
                    array->writeUTFBytes(text);
            });
            break;
        }
        default: {
            const uint32_t count = uint32_t(in.next(1));
            const bool raises = model.available() < count;
            if (!raises)
                model.position += count;
            expect(raises, [&] { array->readUTFBytes(count); });
            break;
        }
    }
    check();
}

void exerciseByteArrayOperations(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    Run run(toplevel);
    Input in(data, size);
    while (in.more())
        run.step(in);
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kByteArrayOperationsHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each operation holds at most a few bytes of arguments; longer inputs
    // only repeat what shorter ones show.
    if (size > 4096)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::exerciseByteArrayOperations, data, size);
    return 0;
}
