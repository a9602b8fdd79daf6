// The AMF3 codec through ByteArray's writeObject and readObject on the core
// library's first global environment: the bytes of each kind of value, what
// reads back, and how hostile or broken input and failing writes end.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/memory/GCTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DictionaryClass.h"
#include "vm/library/data/amf/Amf3Reader.h"
#include "vm/library/data/amf/Amf3Writer.h"
#include "vm/library/data/amf/DynamicPropertyOutputClass.h"
#include "vm/library/data/amf/ObjectEncodingClass.h"
#include "vm/library/data/amf/ObjectInputClass.h"
#include "vm/library/data/amf/ObjectOutputClass.h"
#include "vm/library/dates/DateClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

namespace Abc = CoreLibraryAbc;
using AmfBytes = std::vector<uint8_t>;

class Amf3CodecTest : public CoreLibraryTest {
protected:
    static ByteArrayObject* byteArrayOf(Toplevel* toplevel, const AmfBytes& bytes = {}) {
        auto* array = static_cast<ByteArrayObject*>(
            toplevel->builtinClass(Abc::ByteArray::kClassId)->constructNoArguments());
        if (!bytes.empty()) {
            array->store().write(bytes.data(), uint32_t(bytes.size()));
            array->store().setPosition(0);
        }
        return array;
    }
    static AmfBytes contents(ByteArrayObject* array) {
        const ByteArray& store = array->store();
        return AmfBytes(store.bytes(), store.bytes() + store.length());
    }
    static AmfBytes written(Toplevel* toplevel, TaggedValue value) {
        ByteArrayObject* array = byteArrayOf(toplevel);
        array->writeObject(value);
        return contents(array);
    }
    static TaggedValue readBack(Toplevel* toplevel, const AmfBytes& bytes) {
        return byteArrayOf(toplevel, bytes)->readObject();
    }
    static ScriptInstance* newObject(Toplevel* toplevel) {
        return toplevel->objectClass()->constructNoArguments();
    }
    static TaggedValue name(AvmCore& core, const char* text) { return stringValue(core.internCString(text)); }
    static ArrayObject* newArray(Toplevel* toplevel, std::vector<TaggedValue> values) {
        auto* arrays = static_cast<ArrayClass*>(toplevel->builtinClass(Abc::Array::kClassId));
        return arrays->newArrayFromValues(values.data(), uint32_t(values.size()));
    }
    static DictionaryObject* newDictionary(Toplevel* toplevel, bool weakKeys) {
        ClassClosure* cls = toplevel->builtinClass(Abc::Dictionary::kClassId);
        TaggedValue argv[2] = {cls->toValue(), booleanValue(weakKeys)};
        return static_cast<DictionaryObject*>(scriptObjectOf(cls->construct(1, argv)));
    }
    static IntVectorObject* newIntVector(Toplevel* toplevel, std::vector<int32_t> values) {
        auto* cls = static_cast<TypedVectorClass*>(toplevel->builtinClass(Abc::Vector_int::kClassId));
        auto* vector = static_cast<IntVectorObject*>(cls->newVector(uint32_t(values.size()), false));
        for (uint32_t i = 0; i < values.size(); i++)
            vector->storeElement(i, values[i]);
        return vector;
    }
    // The weak dictionary `bytes` hold, one entry whose key is an empty fixed
    // Vector.<uint> and whose value is null; `rewritten` gets what it writes
    // while this frame holds the key (not inlined, so nothing else does once
    // it returns).
    __attribute__((noinline)) static DictionaryObject* readWeakVectorKeyDictionary(Toplevel* toplevel,
                                                                                   const AmfBytes& bytes,
                                                                                   AmfBytes& rewritten) {
        auto* dictionary = static_cast<DictionaryObject*>(scriptObjectOf(readBack(toplevel, bytes)));
        EXPECT_TRUE(dictionary->hasWeakKeys());
        const uint32_t entry = dictionary->nextNameIndex(0);
        const TaggedValue key = entry != 0 ? dictionary->nextName(entry) : kUndefinedValue;
        auto* vector = isObjectValue(key) ? dynamic_cast<UIntVectorObject*>(scriptObjectOf(key)) : nullptr;
        if (vector == nullptr) {
            ADD_FAILURE() << "the key reads back as a Vector.<uint>";
            return dictionary;
        }
        rewritten = written(toplevel, dictionary->toValue());
        EXPECT_TRUE(vector->isFixed());
        EXPECT_EQ(vector->getLength(), 0u);
        EXPECT_EQ(dictionary->getNamedProperty(vector->toValue()), kNullObjectValue);
        return dictionary;
    }
    // The enumerable names of an object, as text, in enumeration order.
    static std::vector<std::string> namesOf(AvmCore& core, ScriptInstance* object) {
        std::vector<std::string> names;
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
            names.push_back(text(core.valueToString(object->nextName(i))));
        return names;
    }
};

TEST_F(Amf3CodecTest, EachKindOfValueHasItsBytesAndReadsBackEqual) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* what;
            TaggedValue value;
            AmfBytes bytes;
        } cases[] = {
            {"-1", integerValue(-1), {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
            {"2^28 - 1", integerValue((1 << 28) - 1), {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
            {"2^28", core.doubleToValue(268435456.0), {0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}},
            {"1.5", core.doubleToValue(1.5), {0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
            {"127", integerValue(127), {0x04, 0x7F}},
            {"128", integerValue(128), {0x04, 0x81, 0x00}},
            {"0x4000", integerValue(0x4000), {0x04, 0x81, 0x80, 0x00}},
            {"0x200000", integerValue(0x200000), {0x04, 0x80, 0xC0, 0x80, 0x00}},
            {"\"\"", stringValue(core.emptyString()), {0x06, 0x01}},
            {"\"ab\"", name(core, "ab"), {0x06, 0x05, 0x61, 0x62}},
            {"undefined", kUndefinedValue, {0x00}},
            {"null", kNullObjectValue, {0x01}},
            {"false", kFalseValue, {0x02}},
            {"true", kTrueValue, {0x03}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(written(toplevel, c.value), c.bytes) << c.what;
            const TaggedValue back = readBack(toplevel, c.bytes);
            if (isStringValue(c.value))
                EXPECT_TRUE(isStringValue(back) && textOf(stringOf(back)) == textOf(stringOf(c.value)))
                    << c.what;
            else if (isDoubleValue(c.value))
                EXPECT_EQ(core.valueToNumber(back), doubleOf(c.value)) << c.what;
            else
                EXPECT_EQ(back, c.value) << c.what;
        }
        EXPECT_EQ(written(toplevel, core.doubleToValue(-0.0)), (AmfBytes{0x05, 0x80, 0, 0, 0, 0, 0, 0, 0}));
    });
}

TEST_F(Amf3CodecTest, ContainersHaveTheirBytes) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        // ["ab", "ab"]: the second string is a reference.
        EXPECT_EQ(written(toplevel, newArray(toplevel, {name(core, "ab"), name(core, "ab")})->toValue()),
                  (AmfBytes{0x09, 0x05, 0x01, 0x06, 0x05, 0x61, 0x62, 0x06, 0x00}));
        // {best: 2048}
        ScriptInstance* score = newObject(toplevel);
        score->setNamedProperty(name(core, "best"), integerValue(2048));
        EXPECT_EQ(written(toplevel, score->toValue()),
                  (AmfBytes{0x0A, 0x0B, 0x01, 0x09, 0x62, 0x65, 0x73, 0x74, 0x04, 0x90, 0x00, 0x01}));
        // o.self = o: the inner occurrence is a reference.
        ScriptInstance* self = newObject(toplevel);
        self->setNamedProperty(name(core, "self"), self->toValue());
        EXPECT_EQ(written(toplevel, self->toValue()),
                  (AmfBytes{0x0A, 0x0B, 0x01, 0x09, 0x73, 0x65, 0x6C, 0x66, 0x0A, 0x00, 0x01}));
        // Vector.<int>([1, -1])
        EXPECT_EQ(written(toplevel, newIntVector(toplevel, {1, -1})->toValue()),
                  (AmfBytes{0x0D, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
        // [1, 2] with x = 3
        ArrayObject* withName = newArray(toplevel, {integerValue(1), integerValue(2)});
        withName->setNamedProperty(name(core, "x"), integerValue(3));
        EXPECT_EQ(written(toplevel, withName->toValue()),
                  (AmfBytes{0x09, 0x05, 0x03, 0x78, 0x04, 0x03, 0x01, 0x04, 0x01, 0x04, 0x02}));
        // Length 3 with elements 0 and 2: a dense count of 1, "2" by name.
        ArrayObject* holey = newArray(toplevel, {});
        holey->setIndexedProperty(0, integerValue(7));
        holey->setIndexedProperty(2, integerValue(9));
        EXPECT_EQ(written(toplevel, holey->toValue()),
                  (AmfBytes{0x09, 0x03, 0x03, 0x32, 0x04, 0x09, 0x01, 0x04, 0x07}));
        // Two plain objects: the second header is traits reference 0.
        ScriptInstance* first = newObject(toplevel);
        ScriptInstance* second = newObject(toplevel);
        EXPECT_EQ(written(toplevel, newArray(toplevel, {first->toValue(), second->toValue()})->toValue()),
                  (AmfBytes{0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x01, 0x01}));
        // A byte array: all its bytes, whatever its position.
        ByteArrayObject* bytes = byteArrayOf(toplevel, {7, 8});
        bytes->store().setPosition(2);
        EXPECT_EQ(written(toplevel, bytes->toValue()), (AmfBytes{0x0C, 0x05, 7, 8}));
        // The array and 64 objects, then objects 63 and 64 again: a
        // reference to index 63 takes one byte, to index 64 two, and both
        // read back as the object they name.
        ArrayObject* objects = newArray(toplevel, {});
        for (uint32_t i = 0; i < 64; i++)
            objects->setIndexedProperty(i, newObject(toplevel)->toValue());
        objects->setIndexedProperty(64, objects->getIndexedProperty(62));
        objects->setIndexedProperty(65, objects->getIndexedProperty(63));
        const AmfBytes many = written(toplevel, objects->toValue());
        ASSERT_GE(many.size(), 5u);
        EXPECT_EQ(AmfBytes(many.end() - 5, many.end()), (AmfBytes{0x0A, 0x7E, 0x0A, 0x81, 0x00}));
        ArrayObject* manyBack = scriptObjectOf(readBack(toplevel, many))->asArrayObject();
        ASSERT_NE(manyBack, nullptr);
        ASSERT_EQ(manyBack->getLength(), 66u);
        EXPECT_EQ(manyBack->getIndexedProperty(64), manyBack->getIndexedProperty(62));
        EXPECT_EQ(manyBack->getIndexedProperty(65), manyBack->getIndexedProperty(63));
        EXPECT_NE(manyBack->getIndexedProperty(65), manyBack->getIndexedProperty(62));
    });
}

TEST_F(Amf3CodecTest, ContainersReadBackWithTheirShape) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ScriptInstance* score = newObject(toplevel);
        score->setNamedProperty(name(core, "best"), integerValue(2048));
        score->setNamedProperty(name(core, "self"), score->toValue());
        ArrayObject* list = newArray(toplevel, {name(core, "ab"), name(core, "ab"), score->toValue()});
        list->setNamedProperty(name(core, "x"), integerValue(3));
        const TaggedValue back = readBack(toplevel, written(toplevel, list->toValue()));
        ASSERT_TRUE(isObjectValue(back));
        ArrayObject* array = scriptObjectOf(back)->asArrayObject();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->getLength(), 3u);
        EXPECT_EQ(textOf(stringOf(array->getIndexedProperty(1))), u"ab");
        EXPECT_EQ(array->getNamedProperty(name(core, "x")), integerValue(3));
        ScriptInstance* object = scriptObjectOf(array->getIndexedProperty(2));
        EXPECT_EQ(object->getNamedProperty(name(core, "best")), integerValue(2048));
        EXPECT_EQ(object->getNamedProperty(name(core, "self")), object->toValue()) << "the cycle survives";

        const TaggedValue vector =
            readBack(toplevel, written(toplevel, newIntVector(toplevel, {1, -1})->toValue()));
        ASSERT_TRUE(isObjectValue(vector));
        auto* ints = static_cast<IntVectorObject*>(scriptObjectOf(vector));
        ASSERT_EQ(ints->getLength(), 2u);
        EXPECT_EQ(ints->elementAt(1), -1);

        // An inline dynamic traits record, empty alias: a plain object.
        const TaggedValue plain = readBack(toplevel, {0x0A, 0x0B, 0x01, 0x01});
        ASSERT_TRUE(isObjectValue(plain));
        EXPECT_EQ(scriptObjectOf(plain)->traits(), toplevel->objectClass()->instanceTraits());
        EXPECT_TRUE(namesOf(core, scriptObjectOf(plain)).empty());

        ByteArrayObject* bytes = byteArrayOf(toplevel, {7, 8});
        const TaggedValue bytesBack = readBack(toplevel, written(toplevel, bytes->toValue()));
        auto* copy = static_cast<ByteArrayObject*>(scriptObjectOf(bytesBack));
        EXPECT_EQ(contents(copy), (AmfBytes{7, 8}));
        EXPECT_EQ(copy->store().position(), 0u);
    });
}

TEST_F(Amf3CodecTest, DatesTravelAsTheirTimeValue) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ClassClosure* dateClass = toplevel->builtinClass(Abc::Date::kClassId);
        TaggedValue argv[2] = {dateClass->toValue(), integerValue(0)};
        TaggedValue date = kUndefinedValue;
        const Raised made = raised(core, [&] { date = dateClass->construct(1, argv); });
        ASSERT_EQ(made.name, "");
        EXPECT_EQ(written(toplevel, date), (AmfBytes{0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}));
        const TaggedValue back = readBack(toplevel, {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(static_cast<DateObject*>(scriptObjectOf(back))->AS3_valueOf(), 0.0);
        // 8.64e15 + 1 is past the range of time values.
        const TaggedValue late =
            readBack(toplevel, {0x08, 0x01, 0x43, 0x3E, 0xB2, 0x08, 0xC2, 0xDC, 0x00, 0x01});
        EXPECT_TRUE(std::isnan(static_cast<DateObject*>(scriptObjectOf(late))->AS3_valueOf()));
    });
}

TEST_F(Amf3CodecTest, XmlIsReadThroughTheXmlClass) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const AmfBytes xmlBytes{0x0B, 0x09, 0x3C, 0x61, 0x2F, 0x3E};
        // The legacy document marker reads through the same class.
        for (const AmfBytes& bytes : {xmlBytes, AmfBytes{0x07, 0x09, 0x3C, 0x61, 0x2F, 0x3E}}) {
            TaggedValue value = kUndefinedValue;
            const Raised error = raised(core, [&] { value = readBack(toplevel, bytes); });
            ASSERT_EQ(error.name, "") << error.message;
            auto* xml = dynamic_cast<XMLObject*>(scriptObjectOf(value));
            ASSERT_NE(xml, nullptr);
            EXPECT_EQ(textOf(xml->AS3_toXMLString()), u"<a/>");
            // Written back, through XML's script methods, as XML whole.
            EXPECT_EQ(written(toplevel, xml->toValue()), xmlBytes);
        }
    });
}

TEST_F(Amf3CodecTest, BrokenOrHostileInputRaisesAndNeverAllocatesItsClaims) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* what;
            AmfBytes bytes;
            int32_t id;
        } cases[] = {
            {"marker 14", {0x14}, kErrorIndexOutOfBounds},
            {"marker FF", {0xFF}, kErrorIndexOutOfBounds},
            {"string reference 1 of none", {0x06, 0x02}, kErrorIndexOutOfBounds},
            {"object reference 0 of none", {0x0A, 0x00}, kErrorIndexOutOfBounds},
            {"traits reference 0 of none", {0x0A, 0x01}, kErrorIndexOutOfBounds},
            {"dictionary key 1", {0x11, 0x03, 0x00, 0x04, 0x01, 0x04, 0x01}, kErrorInvalidParameter},
            {"dictionary key null", {0x11, 0x03, 0x00, 0x01, 0x04, 0x01}, kErrorInvalidParameter},
            {"marker 12", {0x12, 0x01, 0x00}, kErrorInvalidParameter},
            {"marker 13", {0x13, 0x01, 0x00}, kErrorInvalidParameter},
            {"2^28 array elements", {0x09, 0xFF, 0xFF, 0xFF, 0xFF}, kErrorIndexOutOfBounds},
            {"2^28 ints", {0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, kErrorIndexOutOfBounds},
            {"2^28 doubles", {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, kErrorIndexOutOfBounds},
            {"2^28 objects", {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}, kErrorIndexOutOfBounds},
            {"2^28 dictionary pairs", {0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, kErrorIndexOutOfBounds},
            {"2^24 sealed names", {0x0A, 0xFF, 0xFF, 0xFF, 0xF3, 0x01}, kErrorIndexOutOfBounds},
            {"a 2^28-byte string", {0x06, 0xFF, 0xFF, 0xFF, 0xFF}, kErrorEndOfFileEncountered},
            {"a 2^28-byte array", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF}, kErrorEndOfFileEncountered},
            {"a truncated double", {0x05, 0x3F, 0xF8}, kErrorEndOfFileEncountered},
            {"a truncated U29", {0x04, 0xFF, 0xFF}, kErrorEndOfFileEncountered},
            {"nothing", {}, kErrorEndOfFileEncountered},
            {"an unended dynamic object", {0x0A, 0x0B, 0x01, 0x03, 0x61}, kErrorEndOfFileEncountered},
        };
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] { readBack(toplevel, c.bytes); });
            EXPECT_EQ(error.id, c.id) << c.what;
        }
    });
}

TEST_F(Amf3CodecTest, DeepNestingRaisesACatchableErrorBothWays) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        constexpr int kLevels = 100000;
        AmfBytes nested;
        for (int i = 0; i < kLevels; i++)
            nested.insert(nested.end(), {0x09, 0x03, 0x01});
        nested.push_back(0x01);
        EXPECT_EQ(raised(core, [&] { readBack(toplevel, nested); }).id, kErrorStackOverflow);

        // As deep as the limit still reads.
        AmfBytes deepest;
        for (uint32_t i = 0; i < Amf3Reader::kMaxDepth; i++)
            deepest.insert(deepest.end(), {0x09, 0x03, 0x01});
        deepest.push_back(0x01);
        EXPECT_EQ(raised(core, [&] { readBack(toplevel, deepest); }).name, "");

        // In the collector's stress mode every allocation collects: the
        // writer meets just past its limit there.
        const int writtenLevels =
            std::getenv("TXGC_STRESS") != nullptr ? int(Amf3Writer::kMaxDepth) + 1 : kLevels;
        ArrayObject* outer = newArray(toplevel, {});
        ArrayObject* inner = outer;
        for (int i = 0; i < writtenLevels; i++) {
            ArrayObject* next = newArray(toplevel, {});
            inner->setIndexedProperty(0, next->toValue());
            inner = next;
        }
        ByteArrayObject* target = byteArrayOf(toplevel, {1, 2, 3});
        target->store().setPosition(1);
        EXPECT_EQ(raised(core, [&] { target->writeObject(outer->toValue()); }).id, kErrorStackOverflow);
        EXPECT_EQ(contents(target), (AmfBytes{1, 2, 3}));
        EXPECT_EQ(target->store().position(), 1u);
    });
}

TEST_F(Amf3CodecTest, AFailedWriteLeavesTheStreamAsItWas) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ByteArrayObject* target = byteArrayOf(toplevel, {9, 9, 9, 9, 9, 9});
        target->store().setPosition(2);
        // A namespace is not a value the format has.
        ArrayObject* list =
            newArray(toplevel, {name(core, "a long enough text"), core.publicNamespace()->toValue()});
        EXPECT_EQ(raised(core, [&] { target->writeObject(list->toValue()); }).id, kErrorInvalidParameter);
        EXPECT_EQ(contents(target), (AmfBytes{9, 9, 9, 9, 9, 9})) << "no byte overwritten, none appended";
        EXPECT_EQ(target->store().position(), 2u);
        // The next write goes where the failed one would have.
        target->writeObject(integerValue(1));
        EXPECT_EQ(contents(target), (AmfBytes{9, 9, 0x04, 0x01, 9, 9}));
    });
}

TEST_F(Amf3CodecTest, ObjectEncodingHoldsItsConstantsAndWriter) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        auto* encoding =
            static_cast<ObjectEncodingClass*>(toplevel->builtinClass(Abc::ObjectEncoding::kClassId));
        const TaggedValue cls = encoding->toValue();
        EXPECT_EQ(toplevel->getPublicProperty(cls, core.internCString("AMF0")), integerValue(0));
        EXPECT_EQ(toplevel->getPublicProperty(cls, core.internCString("AMF3")), integerValue(3));
        EXPECT_EQ(toplevel->getPublicProperty(cls, core.internCString("DEFAULT")), integerValue(3));
        EXPECT_EQ(encoding->get_dynamicPropertyWriter(), nullptr);
        ScriptInstance* writer = newObject(toplevel);
        encoding->set_dynamicPropertyWriter(writer);
        EXPECT_EQ(encoding->get_dynamicPropertyWriter(), writer);
        encoding->set_dynamicPropertyWriter(nullptr);
    });
}

TEST_F(Amf3CodecTest, StreamsWithoutACodecRaise) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        auto* input = static_cast<ObjectInputObject*>(
            toplevel->builtinClass(Abc::ObjectInput::kClassId)->constructNoArguments());
        EXPECT_EQ(input->get_bytesAvailable(), 0u);
        EXPECT_EQ(raised(core, [&] { input->readInt(); }).id, kErrorEndOfFileEncountered);
        EXPECT_EQ(raised(core, [&] { input->readObject(); }).id, kErrorEndOfFileEncountered);
        auto* output = static_cast<ObjectOutputObject*>(
            toplevel->builtinClass(Abc::ObjectOutput::kClassId)->constructNoArguments());
        EXPECT_EQ(raised(core, [&] { output->writeInt(1); }).id, kErrorInvalidParameter);
        EXPECT_EQ(raised(core, [&] { output->writeObject(integerValue(1)); }).id, kErrorInvalidParameter);
        auto* properties = static_cast<DynamicPropertyOutputObject*>(
            toplevel->builtinClass(Abc::DynamicPropertyOutput::kClassId)->constructNoArguments());
        EXPECT_EQ(
            raised(core, [&] { properties->writeDynamicProperty(core.internCString("a"), kTrueValue); }).id,
            kErrorInvalidParameter);
        // Their own byte order and encoding, as a byte array's.
        EXPECT_EQ(text(output->get_endian()), "bigEndian");
        output->set_endian(core.internCString("littleEndian"));
        EXPECT_EQ(text(output->get_endian()), "littleEndian");
        EXPECT_EQ(input->get_objectEncoding(), 3u);
        EXPECT_EQ(raised(core, [&] { input->set_objectEncoding(1); }).id, kErrorParameterNotAcceptedValue);
    });
}

// ---- Dictionary ----

TEST_F(Amf3CodecTest, DictionaryKeysObjectsByIdentityApartFromTheirText) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        DictionaryObject* dictionary = newDictionary(toplevel, false);
        ScriptInstance* a = newObject(toplevel);
        ScriptInstance* b = newObject(toplevel);
        dictionary->setNamedProperty(a->toValue(), integerValue(1));
        dictionary->setNamedProperty(b->toValue(), integerValue(2));
        dictionary->setNamedProperty(name(core, "[object Object]"), integerValue(3));
        EXPECT_EQ(dictionary->getNamedProperty(a->toValue()), integerValue(1));
        EXPECT_EQ(dictionary->getNamedProperty(b->toValue()), integerValue(2));
        EXPECT_EQ(dictionary->getNamedProperty(name(core, "[object Object]")), integerValue(3));
        EXPECT_TRUE(dictionary->deleteNamedProperty(a->toValue()));
        EXPECT_FALSE(dictionary->hasNamedProperty(a->toValue()));
        EXPECT_TRUE(dictionary->hasNamedProperty(b->toValue()));
        // The index operator's string and the property name are one entry.
        dictionary->setNamedProperty(name(core, "x"), integerValue(4));
        EXPECT_EQ(toplevel->getPublicProperty(dictionary->toValue(), core.internCString("x")),
                  integerValue(4));
        EXPECT_FALSE(dictionary->hasWeakKeys());
        EXPECT_TRUE(newDictionary(toplevel, true)->hasWeakKeys());
        // toJSON on the prototype, not enumerable.
        ScriptInstance* prototype = toplevel->builtinClass(Abc::Dictionary::kClassId)->prototype();
        const TaggedValue toJSON =
            toplevel->getPublicProperty(prototype->toValue(), core.internCString("toJSON"));
        TaggedValue argv[2] = {dictionary->toValue(), name(core, "k")};
        EXPECT_EQ(textOf(stringOf(toplevel->callValue(toJSON, 1, argv))), u"Dictionary");
        EXPECT_TRUE(namesOf(core, prototype).empty());
    });
}

TEST_F(Amf3CodecTest, DictionariesTravelWithTheirKeys) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        DictionaryObject* dictionary = newDictionary(toplevel, false);
        ScriptInstance* key = newObject(toplevel);
        dictionary->setNamedProperty(key->toValue(), name(core, "object"));
        dictionary->setIndexedProperty(5, name(core, "five"));
        const AmfBytes bytes = written(toplevel, dictionary->toValue());
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes[0], 0x11);
        EXPECT_EQ(bytes[1], 0x05) << "two entries";
        EXPECT_EQ(bytes[2], 0x00) << "strong keys";
        auto* back = static_cast<DictionaryObject*>(scriptObjectOf(readBack(toplevel, bytes)));
        EXPECT_FALSE(back->hasWeakKeys());
        EXPECT_EQ(textOf(stringOf(back->getNamedProperty(name(core, "5")))), u"five");
        uint32_t objectKeys = 0;
        for (uint32_t i = back->nextNameIndex(0); i != 0; i = back->nextNameIndex(i)) {
            const TaggedValue k = back->nextName(i);
            if (isObjectValue(k)) {
                ++objectKeys;
                EXPECT_EQ(textOf(stringOf(back->getNamedProperty(k))), u"object");
            }
        }
        EXPECT_EQ(objectKeys, 1u);
        // A weak dictionary says so, and reads back weak.
        const AmfBytes weak = written(toplevel, newDictionary(toplevel, true)->toValue());
        EXPECT_EQ(weak, (AmfBytes{0x11, 0x01, 0x01}));
        EXPECT_TRUE(static_cast<DictionaryObject*>(scriptObjectOf(readBack(toplevel, weak)))->hasWeakKeys());
    });
}

__attribute__((noinline)) void addUnkeptKeys(Toplevel* toplevel, DictionaryObject* dictionary,
                                             int32_t count) {
    for (int32_t i = 0; i < count; i++)
        dictionary->setNamedProperty(toplevel->objectClass()->constructNoArguments()->toValue(),
                                     integerValue(i));
}

TEST_F(Amf3CodecTest, AWeakDictionaryForgetsCollectedKeys) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        DictionaryObject* weak = newDictionary(toplevel, true);
        DictionaryObject* strong = newDictionary(toplevel, false);
        // The keys are kept by the dictionaries alone (the stack below
        // this frame is scrubbed before the collection).
        addUnkeptKeys(toplevel, weak, 3);
        addUnkeptKeys(toplevel, strong, 3);
        TXgc::testing::scrubStack();
        fullCollection(core);
        EXPECT_TRUE(namesOf(core, weak).empty());
        EXPECT_EQ(namesOf(core, strong).size(), 3u);
        EXPECT_EQ(written(toplevel, weak->toValue()), (AmfBytes{0x11, 0x01, 0x01}))
            << "no entries, none claimed";
        // A weak dictionary read back holds the keys it read weakly too:
        // while they are kept it writes its own bytes again; once the
        // dictionary alone holds them (the reader keeps nothing), a
        // collection takes them.
        const AmfBytes weakVectorKey{0x11, 0x03, 0x01, 0x0E, 0x01, 0x01, 0x01};
        AmfBytes rewritten;
        DictionaryObject* read = readWeakVectorKeyDictionary(toplevel, weakVectorKey, rewritten);
        EXPECT_EQ(rewritten, weakVectorKey);
        TXgc::testing::scrubStack();
        fullCollection(core);
        EXPECT_TRUE(namesOf(core, read).empty());
        EXPECT_EQ(written(toplevel, read->toValue()), (AmfBytes{0x11, 0x01, 0x01}));
    });
}

}  // namespace
}  // namespace Nerith::testing
