// The amf block (tests/vm/blocks/amf), loaded over the core library as
// content is: its classes meet the object encoding as a game's saved data
// would, through class aliases, sealed, transient and dynamic members,
// IExternalizable and the dynamic-property writer.
#if __has_include("AmfBlockGlue.h")

#include <string>
#include <vector>

#include "AmfBlockConstants.h"
#include "AmfBlockGlue.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/amf/DynamicPropertyOutputClass.h"
#include "vm/library/data/amf/ObjectEncodingClass.h"
#include "vm/library/data/amf/ObjectInputClass.h"
#include "vm/library/data/amf/ObjectOutputClass.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Amf;
namespace Globals = Block::Script_Amf::Global;

const AotAbcDescriptor* const kAmfDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kAmfBlocks{kAmfDescriptors, 1};

using Bytes = std::vector<uint8_t>;

constexpr auto kRecordBest =
    slotField<int32_t>(Block::Record::Instance::kAnchor, Block::Record::Instance::Offset::best);
constexpr auto kRecordCache =
    slotField<int32_t>(Block::Record::Instance::kAnchor, Block::Record::Instance::Offset::cache);
constexpr auto kPackedValue =
    slotField<int32_t>(Block::Packed::Instance::kAnchor, Block::Packed::Instance::Offset::value);
constexpr auto kPackedExtra =
    slotField<TaggedValue>(Block::Packed::Instance::kAnchor, Block::Packed::Instance::Offset::extra);
constexpr auto kPackedStream =
    slotField<TaggedValue>(Block::Packed::Instance::kAnchor, Block::Packed::Instance::Offset::stream);
constexpr auto kOnlyKKept =
    slotField<TaggedValue>(Block::OnlyK::Instance::kAnchor, Block::OnlyK::Instance::Offset::kept);

constexpr int32_t kAmfContentVersion = 9;

class AmfBlockTest : public BlockTest {
protected:
    AmfBlockTest() : BlockTest(kAmfBlocks, Block::aotAbcDescriptor, kAmfContentVersion) {}

    static TaggedValue get(const Loaded& block, TaggedValue object, const char* name) {
        return block.toplevel->getPublicProperty(object, block.core->internCString(name));
    }
    static TaggedValue text(const Loaded& block, const char* characters) {
        return stringValue(block.core->internCString(characters));
    }
    static ByteArrayObject* byteArrayOf(const Loaded& block, const Bytes& bytes = {}) {
        auto* array = static_cast<ByteArrayObject*>(
            block.toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        if (!bytes.empty()) {
            array->store().write(bytes.data(), uint32_t(bytes.size()));
            array->store().setPosition(0);
        }
        return array;
    }
    static Bytes contents(ByteArrayObject* array) {
        return Bytes(array->store().bytes(), array->store().bytes() + array->store().length());
    }
    // The value written by script code, whose API version names the
    // block's members.
    static Bytes written(const Loaded& block, TaggedValue value) {
        return contents(
            static_cast<ByteArrayObject*>(scriptObjectOf(callGlobal(block, Globals::Name::save, {value}))));
    }
    static TaggedValue loaded(const Loaded& block, const Bytes& bytes) {
        return callGlobal(block, Globals::Name::load, {byteArrayOf(block, bytes)->toValue()});
    }
    // `text` as an AMF3 inline string.
    static Bytes inlineString(const std::string& text) {
        Bytes bytes{uint8_t((text.size() << 1) | 1)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    }
    static Bytes concat(std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(AmfBlockTest, AnAliasedClassTravelsWithItsSealedAndDynamicMembers) {
    runWithBlock([](const Loaded& block) {
        callGlobal(block, Globals::Name::registerAliases);
        const TaggedValue record = callGlobal(block, Globals::Name::newRecord,
                                              {integerValue(2048), integerValue(5), text(block, "hi")});
        const Bytes bytes = written(block, record);
        // Two sealed names (best and trap), dynamic: (2 << 4) | 8 | 3.
        const Bytes head = concat({{0x0A, 0x2B}, inlineString("amf.Record")});
        ASSERT_GE(bytes.size(), head.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(head.size())), head);
        const std::string all(bytes.begin(), bytes.end());
        EXPECT_NE(all.find("best"), std::string::npos);
        EXPECT_NE(all.find("trap"), std::string::npos);
        EXPECT_EQ(all.find("cache"), std::string::npos) << "transient";
        EXPECT_EQ(all.find("label"), std::string::npos) << "read-only";

        const TaggedValue back = loaded(block, bytes);
        ASSERT_TRUE(isObjectValue(back));
        EXPECT_EQ(scriptObjectOf(back)->traits(), scriptObjectOf(record)->traits());
        EXPECT_EQ(kRecordBest.get(scriptObjectOf(back)), 2048);
        EXPECT_EQ(kRecordCache.get(scriptObjectOf(back)), 0);
        EXPECT_EQ(textOf(stringOf(get(block, back, "note"))), u"hi");

        // A second instance refers to the first one's traits.
        const TaggedValue other =
            callGlobal(block, Globals::Name::newRecord, {integerValue(1), integerValue(1), text(block, "")});
        auto* arrays = block.toplevel->builtinClass(CoreLibraryAbc::Array::kClassId);
        TaggedValue argv[3] = {arrays->toValue(), record, other};
        const Bytes pair = written(block, arrays->construct(2, argv));
        EXPECT_NE(std::string(pair.begin(), pair.end()).find(std::string{0x0A, 0x01}), std::string::npos);
    });
}

TEST_F(AmfBlockTest, AnExternalizableClassWritesItselfAndNeedsAnAlias) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue packed =
            callGlobal(block, Globals::Name::newPacked, {integerValue(7), text(block, "ab")});
        EXPECT_EQ(raised(*block.core, [&] { written(block, packed); }).id, kErrorInvalidParameter);

        callGlobal(block, Globals::Name::registerAliases);
        auto* arrays = block.toplevel->builtinClass(CoreLibraryAbc::Array::kClassId);
        TaggedValue argv[3] = {arrays->toValue(), text(block, "ab"), packed};
        const Bytes bytes = written(block, arrays->construct(2, argv));
        // writeExternal's writeObject shares the string table: "ab" is
        // reference 0 there.
        EXPECT_EQ(bytes, concat({{0x09, 0x05, 0x01, 0x06, 0x05, 0x61, 0x62, 0x0A, 0x07},
                                 inlineString("amf.Packed"),
                                 {0x00, 0x00, 0x00, 0x07, 0x06, 0x00}}));

        const TaggedValue back = loaded(block, bytes);
        ScriptInstance* copy = scriptObjectOf(scriptObjectOf(back)->getIndexedProperty(1));
        EXPECT_EQ(kPackedValue.get(copy), 7);
        EXPECT_EQ(textOf(stringOf(kPackedExtra.get(copy))), u"ab");

        // The streams handed to the object are detached once the call ends.
        auto* output =
            static_cast<ObjectOutputObject*>(scriptObjectOf(kPackedStream.get(scriptObjectOf(packed))));
        EXPECT_EQ(raised(*block.core, [&] { output->writeInt(1); }).id, kErrorInvalidParameter);
        auto* input = static_cast<ObjectInputObject*>(scriptObjectOf(kPackedStream.get(copy)));
        EXPECT_EQ(raised(*block.core, [&] { input->readInt(); }).id, kErrorEndOfFileEncountered);
        EXPECT_EQ(input->get_bytesAvailable(), 0u);
    });
}

TEST_F(AmfBlockTest, ACountIsWhatFollowsEvenWhenScriptChangesTheContainer) {
    runWithBlock([](const Loaded& block) {
        callGlobal(block, Globals::Name::registerAliases);
        auto* arrays = block.toplevel->builtinClass(CoreLibraryAbc::Array::kClassId);
        TaggedValue none[1] = {arrays->toValue()};
        const TaggedValue list = arrays->construct(0, none);
        // writeExternal pushes 5 onto the list while the list is written.
        const TaggedValue packed = callGlobal(block, Globals::Name::newPacked, {integerValue(5), list});
        scriptObjectOf(list)->setIndexedProperty(0, packed);
        const Bytes bytes = written(block, list);
        EXPECT_EQ(bytes[1], 0x03) << "the dense count written is the one element the list had";
        ByteArrayObject* source = byteArrayOf(block, bytes);
        const TaggedValue back = callGlobal(block, Globals::Name::load, {source->toValue()});
        EXPECT_EQ(source->store().available(), 0u) << "every byte belongs to the value";
        EXPECT_EQ(scriptObjectOf(back)->getLengthValue(), 1u);
    });
}

TEST_F(AmfBlockTest, AStreamThatClaimsExternalizableForAPlainClassIsRefused) {
    runWithBlock([](const Loaded& block) {
        callGlobal(block, Globals::Name::registerAliases);
        const Bytes bytes = concat({{0x0A, 0x07}, inlineString("amf.Record")});
        const Raised error = raised(*block.core, [&] { loaded(block, bytes); });
        EXPECT_EQ(error.id, kErrorExternalizableNotImplemented);
    });
}

TEST_F(AmfBlockTest, TheDynamicPropertyWriterChoosesWhatIsWritten) {
    runWithBlock([](const Loaded& block) {
        auto* encoding = static_cast<ObjectEncodingClass*>(
            block.toplevel->builtinClass(CoreLibraryAbc::ObjectEncoding::kClassId));
        const TaggedValue writer = callGlobal(block, Globals::Name::newOnlyK);
        encoding->set_dynamicPropertyWriter(scriptObjectOf(writer));
        ScriptInstance* object = block.toplevel->objectClass()->constructNoArguments();
        object->setNamedProperty(text(block, "k1"), integerValue(1));
        object->setNamedProperty(text(block, "x"), integerValue(2));
        EXPECT_EQ(written(block, object->toValue()),
                  (Bytes{0x0A, 0x0B, 0x01, 0x05, 0x6B, 0x31, 0x04, 0x01, 0x01}));
        auto* kept =
            static_cast<DynamicPropertyOutputObject*>(scriptObjectOf(kOnlyKKept.get(scriptObjectOf(writer))));
        EXPECT_EQ(raised(*block.core,
                         [&] { kept->writeDynamicProperty(block.core->internCString("k2"), kTrueValue); })
                      .id,
                  kErrorInvalidParameter);
        encoding->set_dynamicPropertyWriter(nullptr);
        EXPECT_EQ(written(block, object->toValue()).size(), 13u) << "both properties without the writer";
    });
}

TEST_F(AmfBlockTest, AFailingStoreIsLoggedButErrorsThatEndTheScriptPassThrough) {
    runWithBlock([](const Loaded& block) {
        callGlobal(block, Globals::Name::registerAliases);
        // An amf.Record with the one sealed name "trap", whose setter raises
        // the id it is given.
        const Bytes head = concat({{0x0A, 0x13}, inlineString("amf.Record"), inlineString("trap"), {0x04}});
        const struct {
            const char* what;
            Bytes id;
            int32_t raises;
        } cases[] = {
            {"ArgumentError 2004 is logged", {0x8F, 0x54}, -1},
            {"stack overflow", {0x87, 0x7F}, kErrorStackOverflow},
            {"time-out", {0x8B, 0x5E}, kErrorScriptTimeout},
            {"termination", {0x8B, 0x5F}, kErrorScriptTerminated},
            {"out of memory", {0x87, 0x68}, kErrorOutOfMemory},
        };
        for (const auto& c : cases) {
            TaggedValue back = kUndefinedValue;
            const Raised error = raised(*block.core, [&] { back = loaded(block, concat({head, c.id})); });
            EXPECT_EQ(error.id, c.raises) << c.what;
            if (c.raises < 0) {
                EXPECT_TRUE(isObjectValue(back)) << c.what;
            }
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
