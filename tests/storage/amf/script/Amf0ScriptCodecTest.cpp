// Script values in AMF0: markers by length, references to objects met
// before, dates with their zone word, strict and ECMA arrays, and the
// refusals of input that would nest too deep, claim bytes that are not
// there or name what a u16 cannot.
#include <stdlib.h>
#include <time.h>

#include <cmath>

#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

using PlayerScript::Amf0ScriptReader;
using PlayerScript::Amf0ScriptWriter;

class Amf0ScriptCodecTest : public PlayerScriptTest {
protected:
    // The bytes of `value` written alone.
    static std::vector<uint8_t> bytesOf(PlayerToplevel* toplevel, Nerith::TaggedValue value,
                                        bool strict = false) {
        TagRecordWriter buffer;
        Amf0ScriptWriter writer(toplevel, buffer, strict);
        writer.writeAmf0ScriptValue(value);
        return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.position());
    }
    static Nerith::TaggedValue valueOf(PlayerToplevel* toplevel, const std::vector<uint8_t>& bytes) {
        TagRecordWriter buffer(bytes.data(), int32_t(bytes.size()));
        Amf0ScriptReader reader(toplevel, buffer, int32_t(bytes.size()));
        uint8_t marker = 0;
        return reader.readAmf0TaggedValue(marker);
    }
    static Nerith::ScriptInstance* newObject(PlayerToplevel* toplevel) {
        return toplevel->objectClass()->constructNoArguments();
    }
};

TEST_F(Amf0ScriptCodecTest, StringsOf65536BytesAndMoreAreLong) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const uint32_t length : {65535u, 65536u}) {
            const std::string letters(length, 'a');
            const std::vector<uint8_t> bytes =
                bytesOf(toplevel, Nerith::stringValue(core.newStringUTF8(letters.c_str())));
            EXPECT_EQ(bytes[0], length < 65536 ? kAmf0String : kAmf0LongString) << length;
            EXPECT_EQ(text(core.valueToString(valueOf(toplevel, bytes))).size(), length);
        }
    });
}

TEST_F(Amf0ScriptCodecTest, AnObjectThatHoldsItselfIsReferredTo) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* object = newObject(toplevel);
        toplevel->setPublicProperty(object->toValue(), core.internCString("me"), object->toValue());
        const std::vector<uint8_t> expected = {3, 0, 2, 'm', 'e', 7, 0, 0, 0, 0, 9};
        EXPECT_EQ(bytesOf(toplevel, object->toValue()), expected);
        const Nerith::TaggedValue back = valueOf(toplevel, expected);
        EXPECT_EQ(toplevel->getPublicProperty(back, core.internCString("me")), back);
    });
}

TEST_F(Amf0ScriptCodecTest, ADateCarriesItsZoneOffsetInMinutes) {
    const char* previous = getenv("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "XXX-1", 1);
    tzset();
    withToplevel(Debugger::kNone, [&](PlayerAvmCore&, PlayerToplevel* toplevel) {
        auto* dateClass =
            static_cast<Nerith::DateClass*>(toplevel->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId));
        const std::vector<uint8_t> bytes = bytesOf(toplevel, dateClass->newDate(0)->toValue());
        ASSERT_EQ(bytes.size(), 11u);
        EXPECT_EQ(bytes[0], kAmf0Date);
        EXPECT_EQ(bytes[9], 0xFF);
        EXPECT_EQ(bytes[10], 0xC4);
    });
    if (previous != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Amf0ScriptCodecTest, ADateBeyondTheRangeReadsAsInvalid) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        // 1e16 as a double, then the zone word.
        const std::vector<uint8_t> bytes = {11, 0x43, 0x41, 0xC3, 0x79, 0x37, 0xE0, 0x80, 0x00, 0, 0};
        const Nerith::TaggedValue date = valueOf(toplevel, bytes);
        EXPECT_TRUE(std::isnan(static_cast<Nerith::DateObject*>(Nerith::scriptObjectOf(date))->timeValue()));
        (void)core;
    });
}

TEST_F(Amf0ScriptCodecTest, StrictArraysOnlyWithoutNamedProperties) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* arrayClass =
            static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(Nerith::CoreLibraryAbc::Array::kClassId));
        Nerith::ArrayObject* array = arrayClass->newArray(1);
        array->setIndexedProperty(0, Nerith::integerValue(5));
        EXPECT_EQ(bytesOf(toplevel, array->toValue(), true)[0], kAmf0StrictArray);
        EXPECT_EQ(bytesOf(toplevel, array->toValue(), false)[0], kAmf0EcmaArray);
        toplevel->setPublicProperty(array->toValue(), core.internCString("x"), Nerith::integerValue(1));
        EXPECT_EQ(bytesOf(toplevel, array->toValue(), true)[0], kAmf0EcmaArray);
    });
}

TEST_F(Amf0ScriptCodecTest, ASparseArrayReadsBackWithItsLength) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore&, PlayerToplevel* toplevel) {
        auto* arrayClass =
            static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(Nerith::CoreLibraryAbc::Array::kClassId));
        Nerith::ArrayObject* sparse = arrayClass->newArray(0);
        sparse->setIndexedProperty(3, Nerith::integerValue(7));
        sparse->setIndexedProperty(100000, Nerith::integerValue(8));
        sparse->setLength(0x7FFFFFFF);
        const std::vector<uint8_t> bytes = bytesOf(toplevel, sparse->toValue());
        ASSERT_EQ(bytes[0], kAmf0EcmaArray);
        auto* read = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(valueOf(toplevel, bytes)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getLength(), 0x7FFFFFFFu);
        EXPECT_EQ(read->getIndexedProperty(3), Nerith::integerValue(7));
        EXPECT_EQ(read->getIndexedProperty(100000), Nerith::integerValue(8));
        // A count larger than the members is the length all the same.
        const Nerith::TaggedValue empty = valueOf(toplevel, {8, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 9});
        EXPECT_EQ(static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(empty))->getLength(), 0x7FFFFFFFu);
    });
}

TEST_F(Amf0ScriptCodecTest, BadInputRaisesBeforeAnythingIsMade) {
    std::vector<uint8_t> deep;
    for (int i = 0; i < 1001; i++)
        deep.insert(deep.end(), {3, 0, 1, 'a'});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t id;
    } cases[] = {
        {"reference past the table", {7, 0, 0}, 2006},
        {"long string past the end", {12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 2030},
        {"strict array count past the end", {10, 0x7F, 0xFF, 0xFF, 0xFF, 5}, 2006},
        {"nesting past the limit", deep, 1023},
    };
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] { valueOf(toplevel, c.bytes); });
            EXPECT_EQ(error.id, c.id) << c.what;
        }
    });
}

TEST_F(Amf0ScriptCodecTest, NamesOf65536BytesAreRefused) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* object = newObject(toplevel);
        const std::string name(65536, 'n');
        toplevel->setPublicProperty(object->toValue(), core.internStringUTF8(name.c_str()),
                                    Nerith::integerValue(1));
        const Raised error = raised(core, [&] { bytesOf(toplevel, object->toValue()); });
        EXPECT_EQ(error.name, "RangeError");
        EXPECT_EQ(error.id, 2006);
    });
}

}  // namespace
}  // namespace player_script_testing
