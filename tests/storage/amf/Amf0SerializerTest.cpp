#include "storage/amf/Amf0Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString.h"
#include "tests/legacy/LegacyTestSupport.h"

using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using legacy_testing::takeText;

namespace {

std::vector<uint8_t> amf0BytesOf(Amf0Serializer& writer) {
    TagRecordWriter& buffer = writer.buffer();
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.position());
}

// Sets TZ for the life of the object.
class ScopedAmf0TimeZone {
public:
    explicit ScopedAmf0TimeZone(const char* zone) {
        const char* old = getenv("TZ");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedAmf0TimeZone() {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

}  // namespace

class Amf0SerializerTest : public legacy_testing::LegacyTest {};

TEST_F(Amf0SerializerTest, StringsChooseTheirMarkerByLength) {
    withContent(10, [](CorePlayer& player) {
        const std::string shortText(65535, 's');
        const std::string longText(65536, 'l');
        Amf0Serializer writer(&player, false);
        EXPECT_EQ(writer.writeValue(stringOf(player, shortText.c_str()), false), kAmf0String);
        EXPECT_EQ(writer.writeValue(stringOf(player, longText.c_str()), false), kAmf0LongString);
        const std::vector<uint8_t> bytes = amf0BytesOf(writer);
        EXPECT_EQ(bytes[0], kAmf0String);
        EXPECT_EQ(bytes[1], 0xFF);
        EXPECT_EQ(bytes[2], 0xFF);
        const size_t second = 3 + 65535;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + second, bytes.begin() + second + 5),
                  (std::vector<uint8_t>{kAmf0LongString, 0, 1, 0, 0}));
        EXPECT_FALSE(writer.outputError());

        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom value;
        reader.readValue(&value, false);
        EXPECT_EQ(takeText(player.atomToCString(value)), shortText);
        reader.readValue(&value, false);
        EXPECT_EQ(takeText(player.atomToCString(value)), longText);
        EXPECT_FALSE(reader.inputError());
    });
}

TEST_F(Amf0SerializerTest, ScalarsRoundTrip) {
    withContent(10, [](CorePlayer& player) {
        Amf0Serializer writer(&player, false);
        writer.writeValue(numberOf(player, 1.5), false);
        writer.writeValue(ScriptAtom::boolean(true), false);
        writer.writeValue(ScriptAtom::null(), false);
        writer.writeValue(ScriptAtom::undefined(), false);
        const std::vector<uint8_t> bytes = amf0BytesOf(writer);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 1, 1, 5, 6}));
        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom value;
        reader.readValue(&value, false);
        EXPECT_EQ(value.getNumber(), 1.5);
        reader.readValue(&value, false);
        EXPECT_TRUE(value.isBoolean() && value.booleanValue());
        reader.readValue(&value, false);
        EXPECT_TRUE(value.isNull());
        reader.readValue(&value, false);
        EXPECT_TRUE(value.isUndefined());
        EXPECT_FALSE(reader.inputError());
        reader.readValue(&value, false);
        EXPECT_TRUE(reader.inputError());
    });
}

TEST_F(Amf0SerializerTest, AnObjectThatHoldsItselfIsWrittenOnce) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        object->setMember(nameOf(player, "self"), ScriptAtom::ofObject(object), 0);
        object->setMember(nameOf(player, "n"), numberOf(player, 7), 0);
        Amf0Serializer writer(&player, false);
        EXPECT_EQ(writer.writeValue(ScriptAtom::ofObject(object), true), kAmf0Object);
        EXPECT_EQ(object->auxiliaryData()->serialIndex(), -1);
        const std::vector<uint8_t> bytes = amf0BytesOf(writer);
        const std::vector<uint8_t> expected = {kAmf0Object,
                                               0,
                                               4,
                                               's',
                                               'e',
                                               'l',
                                               'f',
                                               kAmf0Reference,
                                               0,
                                               0,
                                               0,
                                               1,
                                               'n',
                                               kAmf0Number,
                                               0x40,
                                               0x1C,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               kAmf0ObjectEnd};
        EXPECT_EQ(bytes, expected);

        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom value;
        EXPECT_EQ(reader.readValue(&value, false), kAmf0Object);
        ScriptObject* copy = value.objectValue();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(memberValue(copy, player, "self").objectValue(), copy);
        EXPECT_EQ(memberValue(copy, player, "n").getNumber(), 7);
    });
}

TEST_F(Amf0SerializerTest, InheritedMembersAreWrittenUnlessHidden) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* prototype = legacy_testing::newKeptObject(player);
        prototype->setMember(nameOf(player, "a"), numberOf(player, 1), 0);
        ScriptObject* object = legacy_testing::newKeptObject(player);
        object->setProto(ScriptAtom::ofObject(prototype), 0);

        Amf0Serializer writer(&player, false);
        writer.writeValue(ScriptAtom::ofObject(object), true);
        std::vector<uint8_t> bytes = amf0BytesOf(writer);
        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom value;
        reader.readValue(&value, true);
        EXPECT_EQ(memberValue(value.objectValue(), player, "a").getNumber(), 1);

        object->setMember(nameOf(player, "a"), numberOf(player, 2), 0);
        Amf0Serializer second(&player, false);
        second.writeValue(ScriptAtom::ofObject(object), true);
        bytes = amf0BytesOf(second);
        // One member only: marker, name, number, end.
        EXPECT_EQ(bytes.size(), size_t(1 + 3 + 9 + 3));
    });
}

TEST_F(Amf0SerializerTest, StrictArraysOnlyWhenEveryNameIsAnIndex) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* array = player.newArray(0);
        legacy_testing::newKeptObject(player)->setMember(nameOf(player, "keep"), ScriptAtom::ofObject(array),
                                                         0);
        array->pushElement(numberOf(player, 10), 0);
        array->pushElement(numberOf(player, 11), 0);
        Amf0Serializer strict(&player, true);
        EXPECT_EQ(strict.writeValue(ScriptAtom::ofObject(array), true), kAmf0StrictArray);
        std::vector<uint8_t> bytes = amf0BytesOf(strict);
        EXPECT_EQ(bytes.size(), size_t(1 + 4 + 9 + 9));
        EXPECT_EQ(bytes[4], 2);

        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, true);
        ScriptAtom value;
        reader.readValue(&value, true);
        EXPECT_EQ(value.objectValue()->getArrayLength(), 2);
        EXPECT_EQ(memberValue(value.objectValue(), player, "1").getNumber(), 11);

        array->setMember(nameOf(player, "x"), numberOf(player, 12), 0);
        Amf0Serializer mixed(&player, true);
        EXPECT_EQ(mixed.writeValue(ScriptAtom::ofObject(array), true), kAmf0EcmaArray);
        Amf0Serializer loose(&player, false);
        EXPECT_EQ(loose.writeValue(ScriptAtom::ofObject(array), true), kAmf0EcmaArray);
        bytes = amf0BytesOf(mixed);
        Amf0Serializer mixedReader(bytes.data(), int32_t(bytes.size()), &player, true);
        mixedReader.readValue(&value, true);
        EXPECT_EQ(memberValue(value.objectValue(), player, "x").getNumber(), 12);
        EXPECT_EQ(memberValue(value.objectValue(), player, "0").getNumber(), 10);
    });
}

TEST_F(Amf0SerializerTest, DatesCarryTheirZoneAndClipTheirTime) {
    ScopedAmf0TimeZone zone("XXX-1");
    withContent(10, [](CorePlayer& player) {
        ScriptObject* date = newDateObject(&player, 0);
        legacy_testing::newKeptObject(player)->setMember(nameOf(player, "d"), ScriptAtom::ofObject(date), 0);
        Amf0Serializer writer(&player, false);
        EXPECT_EQ(writer.writeValue(ScriptAtom::ofObject(date), true), kAmf0Date);
        const std::vector<uint8_t> bytes = amf0BytesOf(writer);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{kAmf0Date, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xC4}));

        // 1e16 milliseconds lie past the time range.
        const uint8_t far[] = {kAmf0Date, 0x43, 0x41, 0xC3, 0x79, 0x37, 0xE0, 0x80, 0x00, 0, 0};
        Amf0Serializer reader(far, sizeof far, &player, false);
        ScriptAtom value;
        reader.readValue(&value, true);
        ASSERT_TRUE(isDateObject(value.objectValue()));
        EXPECT_TRUE(std::isnan(dateTimeValue(value.objectValue())));
        ZarvoString text;
        formatDateText(dateTimeValue(value.objectValue()), text);
        EXPECT_STREQ(text.c_str(), "Invalid Date");
        formatDateText(1709643789000.0, text);
        EXPECT_STREQ(text.c_str(), "Tue Mar 5 14:03:09 GMT+0100 2024");
    });
}

TEST_F(Amf0SerializerTest, ReadingOddMarkers) {
    withContent(10, [](CorePlayer& player) {
        struct Case {
            std::vector<uint8_t> bytes;
            int marker;
            int32_t position;
        };
        const Case cases[] = {
            {{kAmf0Reference, 0, 5}, kAmf0Reference, 3},        // past the table: nothing
            {{kAmf0SwitchToAmf3, 4, 1}, kAmf0SwitchToAmf3, 1},  // this class reads no AMF3
            {{40, 1, 2}, 40, 1},                                // unknown markers carry nothing
            {{kAmf0ObjectEnd}, kAmf0ObjectEnd, 1},
        };
        for (const Case& c : cases) {
            Amf0Serializer reader(c.bytes.data(), int32_t(c.bytes.size()), &player, false);
            ScriptAtom value = numberOf(player, 3);
            EXPECT_EQ(reader.readValue(&value, false), c.marker);
            EXPECT_EQ(value.getNumber(), 3) << c.marker;
            EXPECT_EQ(reader.buffer().position(), c.position) << c.marker;
        }
        const uint8_t xml[] = {kAmf0XmlDocument, 0, 0, 0, 1, 'x'};
        Amf0Serializer xmlReader(xml, sizeof xml, &player, false);
        ScriptAtom value;
        xmlReader.readValue(&value, false);
        EXPECT_FALSE(xmlReader.inputError());
        ASSERT_NE(xmlDocumentImplOf(value), nullptr);
        EXPECT_EQ(xmlDocumentImplOf(value)->firstChild()->nodeType(), XMLNodeImpl::kTextNode);
    });
}

TEST_F(Amf0SerializerTest, XmlDocumentsRoundTripAsTheirText) {
    withContent(10, [](CorePlayer& player) {
        const char* text = "<?xml version=\"1.0\"?><a b=\"&lt;\">\xC3\xA9<c/></a>";
        ScriptObject* object = player.newScriptObject(0);
        XMLDocumentImpl::create(&player, StringRep16::fromCString(player.stringRecords(), text, 10), object);
        ScriptObject* pair = player.newArray(0);
        pair->pushElement(ScriptAtom::ofObject(object), 0);
        pair->pushElement(ScriptAtom::ofObject(object), 0);
        Amf0Serializer writer(&player, false);
        writer.writeValue(ScriptAtom::ofObject(pair), true);
        const std::vector<uint8_t> bytes = amf0BytesOf(writer);
        const std::string written = "<?xml version=\"1.0\"?><a b=\"&lt;\">\xC3\xA9<c /></a>";
        const std::string wire(bytes.begin(), bytes.end());
        const std::string expectedXml =
            std::string("\x0F\0\0\0", 4) + char(written.size()) + written;
        EXPECT_NE(wire.find(expectedXml), std::string::npos) << "marker 15, a u32 length, the text";
        EXPECT_NE(wire.find(std::string("\x07\0\x01", 3)), std::string::npos) << "the second is a reference";

        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom copy;
        reader.readValue(&copy, true);
        ASSERT_FALSE(reader.inputError());
        ScriptAtom first;
        ScriptAtom second;
        copy.objectValue()->getElement(0, &first);
        copy.objectValue()->getElement(1, &second);
        XMLDocumentImpl* document = xmlDocumentImplOf(first);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(second.objectValue(), first.objectValue());
        EXPECT_EQ(document->getStatus(), 0);
        EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::ofString(document->toString(&player)))), written);
    });
}

TEST_F(Amf0SerializerTest, ScriptValuesWithoutTheirEncodingWriteUndefined) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        ScriptObject* wrapper = player.newScriptObject(0);
        wrapper->setKind(kObjectKindVmValue);
        object->setMember(nameOf(player, "v"), ScriptAtom::ofObject(wrapper), 0);
        Amf0Serializer writer(&player, false);
        writer.writeValue(ScriptAtom::ofObject(object), true);
        EXPECT_EQ(amf0BytesOf(writer),
                  (std::vector<uint8_t>{kAmf0Object, 0, 1, 'v', kAmf0Undefined, 0, 0, kAmf0ObjectEnd}));
    });
}

TEST_F(Amf0SerializerTest, DeepNestingEndsAsAnInputError) {
    withContent(10, [](CorePlayer& player) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < Amf0Serializer::kMaxDepth + 10; i++)
            bytes.insert(bytes.end(), {kAmf0StrictArray, 0, 0, 0, 1});
        Amf0Serializer reader(bytes.data(), int32_t(bytes.size()), &player, false);
        ScriptAtom value;
        reader.readValue(&value, true);
        EXPECT_TRUE(reader.inputError());

        // A declared length far beyond the input reserves nothing.
        const uint8_t huge[] = {kAmf0StrictArray, 0x7F, 0xFF, 0xFF, 0xFF, kAmf0Null};
        Amf0Serializer hugeReader(huge, sizeof huge, &player, false);
        hugeReader.readValue(&value, true);
        EXPECT_TRUE(hugeReader.inputError());
    });
}

TEST_F(Amf0SerializerTest, WhatALengthFieldCannotHoldIsRefused) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        const std::string longName(65536, 'n');
        object->setMember(nameOf(player, longName.c_str()), numberOf(player, 1), 0);
        Amf0Serializer writer(&player, false);
        writer.writeValue(ScriptAtom::ofObject(object), true);
        EXPECT_TRUE(writer.outputError());

        // An object listed past the 65536th place cannot be referred to.
        ScriptObject* late = legacy_testing::newKeptObject(player);
        Amf0Serializer referrer(&player, false);
        late->setSerialIndex(Amf0Serializer::kMaxReferences);
        referrer.writeValue(ScriptAtom::ofObject(late), false);
        late->setSerialIndex(-1);
        EXPECT_TRUE(referrer.outputError());
        EXPECT_EQ(referrer.buffer().position(), 0);
    });
}
