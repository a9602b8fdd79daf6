// The player's toplevel: the running code's context, argument checks,
// enumeration lookups, arrays, contents, geometry and bitmap arguments,
// code pages and AMF in both encodings.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerStrings.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/blocks/PlayerCoreTestNotes.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

namespace ContextBlock = PlayerTests::Core;

const Nerith::AotAbcDescriptor* const kContextBlocks[] = {&ContextBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kContextBlockTable{kContextBlocks, 1};

using EnumEntry = PlayerToplevel::EnumEntry;
using EnumConstantEntry = PlayerToplevel::EnumConstantEntry;

const EnumEntry kScaleModes[] = {
    {"noBorder", 1}, {"exactFit", 2}, {"noScale", 3}, {"showAll", 0}, {nullptr, 0}};
const EnumEntry kRepeatedValues[] = {{"first", 7}, {"second", 7}, {nullptr, 0}};
const EnumConstantEntry kVertexStreamFormats[] = {
    {PlayerScript::kPlayerStringFloat1, 16},       {PlayerScript::kPlayerStringFloat2Second, 32},
    {PlayerScript::kPlayerStringFloat3Second, 48}, {PlayerScript::kPlayerStringFloat4Second, 64},
    {PlayerScript::kPlayerStringRgba, 65},         {PlayerScript::kPlayerStringBytes4, 65},
    {PlayerScript::kPlayerStringEmpty, 0},
};

class PlayerToplevelTest : public PlayerScriptTest {};

TEST_F(PlayerToplevelTest, EngineCodeWithNoScriptRunningHasNoSecurityContext) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const auto& ask : {0, 1, 2}) {
            const Raised error = raised(core, [&] {
                if (ask == 0)
                    toplevel->getCurrentSecurityContext();
                else if (ask == 1)
                    toplevel->getCurrentScriptPlayer();
                else
                    toplevel->getCurrentDomainEnv();
            });
            EXPECT_EQ(error.name, "SecurityError");
            EXPECT_EQ(error.id, 2000);
            EXPECT_EQ(error.message, "Error #2000: No active security context.");
        }
    });
}

TEST_F(PlayerToplevelTest, RunningContentCodeFindsItsContentAndSecurityContext) {
    withContentBlock(Debugger::kNone, kContextBlockTable, ContextBlock::aotAbcDescriptor,
                     [](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
                         ContextBlock::contextNotes = {};
                         const Raised error = raised(core, [&] {
                             loaded.call(ContextBlock::Script_ContextTest::Global::Name::noteCurrentContext);
                         });
                         ASSERT_EQ(error.name, "") << error.message;
                         EXPECT_EQ(ContextBlock::contextNotes.content,
                                   reinterpret_cast<uintptr_t>(loaded.content));
                         EXPECT_EQ(ContextBlock::contextNotes.securityContext,
                                   reinterpret_cast<uintptr_t>(loaded.content->securityContext()));
                     });
}

TEST_F(PlayerToplevelTest, ArgumentChecksPassGoodValuesAndRaiseThePlayersErrors) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        int value = 0;
        EXPECT_EQ(toplevel->checkNullParameter(&value, "url"), &value);
        EXPECT_EQ(toplevel->checkNonNegativeParameter(0, "count"), 0);
        toplevel->checkArgumentCount(2, 2);
        const struct {
            int which;
            const char* name;
            int32_t id;
            const char* message;
        } cases[] = {
            {0, "TypeError", 2007, "Error #2007: Parameter url must be non-null."},
            {1, "RangeError", 2027, "Error #2027: Parameter count must be a non-negative number; got -3."},
            {2, "ArgumentError", 2001, "Error #2001: Too few arguments were specified; got 1, 2 expected."},
        };
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] {
                if (c.which == 0)
                    toplevel->checkNullParameter(static_cast<int*>(nullptr), "url");
                else if (c.which == 1)
                    toplevel->checkNonNegativeParameter(-3, "count");
                else
                    toplevel->checkArgumentCount(1, 2);
            });
            EXPECT_EQ(error.name, c.name);
            EXPECT_EQ(error.id, c.id);
            EXPECT_EQ(error.message, c.message);
        }
    });
}

TEST_F(PlayerToplevelTest, EnumerationStringsMatchExactlyAndTheOtherWayTheFirstEntryWins) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        EXPECT_EQ(toplevel->lookupEnumString(kScaleModes, "scaleMode", core.internCString("noScale")), 3);
        EXPECT_EQ(text(toplevel->lookupEnumName(kScaleModes, "scaleMode", 0)), "showAll");
        EXPECT_EQ(text(toplevel->lookupEnumName(kRepeatedValues, "kind", 7)), "first");
        const Raised wrongCase = raised(core, [&] {
            toplevel->lookupEnumString(kScaleModes, "scaleMode", core.internCString("NoScale"));
        });
        EXPECT_EQ(wrongCase.name, "ArgumentError");
        EXPECT_EQ(wrongCase.id, 2008);
        EXPECT_EQ(wrongCase.message, "Error #2008: Parameter scaleMode must be one of the accepted values.");
        const Raised none = raised(core, [&] { toplevel->lookupEnumName(kScaleModes, "scaleMode", 9); });
        EXPECT_EQ(none.id, 2008);
        const Raised null =
            raised(core, [&] { toplevel->lookupEnumString(kScaleModes, "scaleMode", nullptr); });
        EXPECT_EQ(null.name, "TypeError");
        EXPECT_EQ(null.id, 2007);
    });
}

TEST_F(PlayerToplevelTest, PlayerStringTablesAndBlendModesCompareByIdentity) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        // Not interned: the lookup interns it.
        Nerith::String* rgba = core.newStringUTF8("rgba");
        EXPECT_EQ(toplevel->lookupEnumConstant(kVertexStreamFormats, "vertexStreamFormat", rgba), 65);
        EXPECT_EQ(toplevel->lookupEnumConstant(kVertexStreamFormats, "vertexStreamFormat",
                                               core.internCString("bytes4")),
                  65);
        EXPECT_EQ(toplevel->lookupBlendMode(core.internCString("opaque")), 0);
        EXPECT_EQ(toplevel->lookupBlendMode(core.newStringUTF8("shader")), 15);
        const Raised wrong = raised(core, [&] { toplevel->lookupBlendMode(core.internCString("Normal")); });
        EXPECT_EQ(wrong.name, "ArgumentError");
        EXPECT_EQ(wrong.message, "Error #2008: Parameter blendMode must be one of the accepted values.");
        const Raised unknown = raised(core, [&] {
            toplevel->lookupEnumConstant(kVertexStreamFormats, "vertexStreamFormat",
                                         core.internCString("float5"));
        });
        EXPECT_EQ(unknown.id, 2008);
    });
}

TEST_F(PlayerToplevelTest, ANumberArrayReadsItsElementsAndZerosPastItsEnd) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* arrays = static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(Nerith::kBuiltinClassArray));
        const Nerith::TaggedValue values[] = {core.doubleToValue(1.5), core.intToValue(-2)};
        Nerith::ArrayObject* array = arrays->newArrayFromValues(values, 2);
        float out[4] = {9, 9, 9, 9};
        toplevel->readNumberArray(array->toValue(), out, 4);
        EXPECT_EQ(out[0], 1.5f);
        EXPECT_EQ(out[1], -2.0f);
        EXPECT_EQ(out[2], 0.0f);
        EXPECT_EQ(out[3], 0.0f);
        EXPECT_EQ(toplevel->asArray(array->toValue()), array);
        EXPECT_EQ(toplevel->asArray(core.intToValue(3)), nullptr);
        const Raised error = raised(core, [&] { toplevel->readNumberArray(core.intToValue(3), out, 1); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.message, "Error #2005: Parameter 0 is of the incorrect type. Should be type Array.");
    });
}

TEST_F(PlayerToplevelTest, AContentIsRegisteredOnce) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        PlayerToplevel* toplevel = nullptr;
        raised(core, [&] { toplevel = PlayerToplevel::create(&core); });
        ASSERT_NE(toplevel, nullptr);
        ScriptPlayer* content = newContent(player, newSandboxDomain(player));
        EXPECT_FALSE(toplevel->hasLiveContent());
        EXPECT_TRUE(toplevel->registerContent(content));
        EXPECT_FALSE(toplevel->registerContent(content));
        EXPECT_TRUE(toplevel->hasLiveContent());
        toplevel->setRootContent(content);
        EXPECT_EQ(toplevel->getRootContent(), content);
    });
}

TEST_F(PlayerToplevelTest, GeometryBuildersTakeEngineRecordsAsTheyAre) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            auto number = [&](Nerith::ScriptInstance* object, const char* name) {
                return core.valueToNumber(toplevel->getPublicProperty(object->toValue(), core.internCString(name)));
            };
            Nerith::ScriptInstance* edges = toplevel->newRectangleFromRect({10, 20, 5, 8});
            EXPECT_EQ(number(edges, "x"), 10);
            EXPECT_EQ(number(edges, "y"), 20);
            EXPECT_EQ(number(edges, "width"), -5) << "no normalisation";
            EXPECT_EQ(number(edges, "height"), -12);
            Nerith::ScriptInstance* sized = toplevel->newRectangle(-3, 4, 7, -8);
            EXPECT_EQ(number(sized, "x") + number(sized, "width"), 4);
            EXPECT_EQ(number(sized, "height"), -8);
            Nerith::ScriptInstance* point = toplevel->newPoint(0.25, -1.5);
            EXPECT_EQ(number(point, "x"), 0.25);
            EXPECT_EQ(number(point, "y"), -1.5);
            ColorTransform terms;
            terms.redMultiplier = 128;
            terms.alphaMultiplier = -256;
            terms.blueOffset = -255;
            Nerith::ScriptInstance* colour = toplevel->newColorTransform(terms);
            EXPECT_EQ(number(colour, "redMultiplier"), 0.5);
            EXPECT_EQ(number(colour, "greenMultiplier"), 1);
            EXPECT_EQ(number(colour, "alphaMultiplier"), -1);
            EXPECT_EQ(number(colour, "blueOffset"), -255);
            MATRIX matrix;
            matrix.setIdentity(MatrixForm::Float);
            matrix.setValues(2, 0, 0, 0.5, 30, -7);
            Nerith::ScriptInstance* script = toplevel->newMatrix(matrix);
            EXPECT_EQ(number(script, "a"), 2);
            EXPECT_EQ(number(script, "d"), 0.5);
            EXPECT_EQ(number(script, "tx"), 1.5) << "twips are pixels / 20";
            EXPECT_EQ(number(script, "ty"), -0.35);
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

TEST_F(PlayerToplevelTest, OnlyALiveBitmapDataOrABitmapShowingOnePassesAsBitmapData) {
    withCore(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core) {
        // Bitmaps are made by content code.
        ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
        PlayerToplevel* toplevel = nullptr;
        ASSERT_EQ(raised(core, [&] { toplevel = core.getToplevelForScriptPlayer(content); }).name, "");
        Nerith::CallFrameScope scope(&core, PlayerScript::PlayerCodeContext::create(
                                                &core, content->domainEnv(), kTestContentLevel, content,
                                                content->securityContext()));
        namespace Abc = PlayerScript::PlayerLibraryAbc;
        Nerith::TaggedValue rejected[] = {core.doubleToValue(1.5), Nerith::kNullObjectValue, 0, 0, 0};
        const Raised made = raised(core, [&] {
            Nerith::ClassClosure* dataClass = toplevel->playerClass(Abc::BitmapData::kClassId);
            Nerith::TaggedValue dataArgs[] = {dataClass->toValue(), core.intToValue(2), core.intToValue(2)};
            const Nerith::TaggedValue data = dataClass->construct(2, dataArgs);
            Nerith::ClassClosure* bitmapClass = toplevel->playerClass(Abc::Bitmap::kClassId);
            Nerith::TaggedValue bitmapArgs[] = {bitmapClass->toValue(), data};
            const Nerith::TaggedValue bitmap = bitmapClass->construct(1, bitmapArgs);
            EXPECT_EQ(toplevel->toBitmapData(data)->toValue(), data);
            EXPECT_EQ(toplevel->toBitmapData(bitmap)->toValue(), data) << "a Bitmap gives what it shows";
            Nerith::TaggedValue emptyArgs[] = {bitmapClass->toValue()};
            rejected[2] = bitmapClass->construct(0, emptyArgs);
            rejected[3] = dataClass->construct(2, dataArgs);
            static_cast<PlayerScript::BitmapDataObject*>(Nerith::scriptObjectOf(rejected[3]))->dispose();
            rejected[4] = toplevel->objectClass()->constructNoArguments()->toValue();
        });
        ASSERT_EQ(made.name, "") << made.message;
        for (Nerith::TaggedValue value : rejected) {
            const Raised error = raised(core, [&] { toplevel->toBitmapData(value); });
            EXPECT_EQ(error.name, "ArgumentError");
            EXPECT_EQ(error.id, 2005);
            EXPECT_EQ(error.message, "Error #2005: Parameter 0 is of the incorrect type. Should be type BitmapData.");
        }
    });
}

class PlayerToplevelDataTest : public PlayerToplevelTest {
protected:
    // body(core, toplevel, bytes) with a new ByteArray.
    template <class Body>
    void withBytes(Body&& body) {
        withToplevel(Debugger::kAttached, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
            Nerith::TaggedValue argv[] = {cls->toValue()};
            auto* bytes =
                static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
            body(core, toplevel, bytes);
        });
    }
};

TEST_F(PlayerToplevelDataTest, CharacterSetsAreTheCodePagesOfThePlayersTable) {
    withBytes([](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ByteArrayObject*) {
        EXPECT_EQ(toplevel->charsetId(core.internCString("windows-1252")), 1252);
        EXPECT_EQ(toplevel->charsetId(core.internCString("utf-8")), 65001);
        EXPECT_EQ(toplevel->charsetId(core.internCString("no-such-set")), 0);
    });
}

TEST_F(PlayerToplevelDataTest, TextIsWrittenAndReadInItsCodePage) {
    withBytes([](PlayerAvmCore& core, PlayerToplevel*, Nerith::ByteArrayObject* bytes) {
        const Raised error = raised(core, [&] {
            bytes->writeMultiByte(core.newStringUTF8("caf\xC3\xA9"), core.internCString("windows-1252"));
            EXPECT_EQ(bytes->get_length(), 4u);
            bytes->set_position(3);
            EXPECT_EQ(bytes->readUnsignedByte(), 0xE9u);
            bytes->set_position(0);
            EXPECT_EQ(text(bytes->readMultiByte(4, core.internCString("windows-1252"))), "caf\xC3\xA9");
            // Shift-JIS: two bytes for the kana.
            bytes->clear();
            bytes->writeMultiByte(core.newStringUTF8("\xE3\x81\x82"), core.internCString("shift_jis"));
            EXPECT_EQ(bytes->get_length(), 2u);
            bytes->set_position(0);
            EXPECT_EQ(text(bytes->readMultiByte(2, core.internCString("shift_jis"))), "\xE3\x81\x82");
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

TEST_F(PlayerToplevelDataTest, Utf16TextEndsAtItsFirstZeroUnit) {
    withBytes([](PlayerAvmCore& core, PlayerToplevel*, Nerith::ByteArrayObject* bytes) {
        const Raised error = raised(core, [&] {
            for (int32_t unit : {int32_t('A'), 0, int32_t('B'), 0, 0, 0, int32_t('C'), 0})
                bytes->writeByte(unit);
            bytes->set_position(0);
            EXPECT_EQ(text(bytes->readMultiByte(8, core.internCString("utf-16"))), "AB");
            EXPECT_EQ(bytes->get_position(), 8u) << "every byte is read";
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

TEST_F(PlayerToplevelDataTest, ObjectsRoundTripInBothEncodingsAndAmf0TakesOnlyItsBytes) {
    withBytes([](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ByteArrayObject* bytes) {
        for (uint32_t encoding : {3u, 0u}) {
            SCOPED_TRACE(encoding);
            const Raised error = raised(core, [&] {
                bytes->clear();
                bytes->set_objectEncoding(encoding);
                Nerith::ScriptInstance* object = toplevel->objectClass()->constructNoArguments();
                toplevel->setPublicProperty(object->toValue(), core.internCString("name"),
                                            Nerith::stringValue(core.newStringUTF8("caf\xC3\xA9")));
                toplevel->setPublicProperty(object->toValue(), core.internCString("count"), core.intToValue(5));
                bytes->writeObject(object->toValue());
                bytes->writeByte(0x7F);
                bytes->set_position(0);
                const Nerith::TaggedValue copy = bytes->readObject();
                EXPECT_EQ(text(core.valueToString(
                              toplevel->getPublicProperty(copy, core.internCString("name")))),
                          "caf\xC3\xA9");
                EXPECT_EQ(core.valueToInt32(toplevel->getPublicProperty(copy, core.internCString("count"))), 5);
                // The byte after the value is left for the next read.
                EXPECT_EQ(bytes->get_position() + 1, bytes->get_length());
                EXPECT_EQ(bytes->readUnsignedByte(), 0x7Fu);
            });
            EXPECT_EQ(error.name, "") << error.message;
        }
        // An AMF0 value cut short raises EOFError, as AMF3 does.
        bytes->clear();
        bytes->set_objectEncoding(0);
        for (int32_t byte : {2, 0, 5, int32_t('a')})
            bytes->writeByte(byte);
        bytes->set_position(0);
        const Raised cut = raised(core, [&] { bytes->readObject(); });
        EXPECT_EQ(cut.id, 2030);
        EXPECT_EQ(cut.message, "Error #2030: End of file was encountered.");
    });
}

TEST_F(PlayerToplevelDataTest, SystemCodePageTextIsConvertedOnlyWhileUseCodePageIsSet) {
    withBytes([](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ByteArrayObject*) {
        // Mac Roman 0x8E is e with acute.
        EXPECT_EQ(toplevel->fromPlatformCodePage("caf\x8E"), nullptr);
        core.player()->setUseCodePage(true);
        EXPECT_EQ(text(toplevel->fromPlatformCodePage("caf\x8E")), "caf\xC3\xA9");
        core.player()->setUseCodePage(false);
    });
}

}  // namespace
}  // namespace player_script_testing
