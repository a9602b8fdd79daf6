// The stream of a picked image and the promise that carries it, as content
// code has them: reads through the engine's reader once the image is
// encoded, the byte order and encoding settings and their errors, and the
// promise the media events deliver.
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "media/picker/MediaStreamReader.h"
#include "player/script/media/InputMediaStreamObject.h"
#include "player/script/media/MediaPromiseObject.h"
#include "tests/media/picker/PickedMediaScriptSupport.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace player_script_testing {
namespace {

using PlayerScript::InputMediaStreamObject;
using PlayerScript::MediaPromiseObject;

class InputMediaStreamTest : public PickedMediaScriptTest {
protected:
    // An engine-made stream over the bytes, kept alive by the scene.
    static InputMediaStreamObject* streamOver(SoundScene& scene, std::vector<uint8_t> bytes) {
        InputMediaStreamObject* stream = InputMediaStreamObject::create(scene.block.toplevel);
        scene.keep(stream->toValue());
        stream->attachReader(std::make_unique<KnownEncoding>(std::move(bytes)));
        return stream;
    }
    static void openAndComplete(SoundScene& scene, InputMediaStreamObject* stream, Nerith::ScriptInstance* log) {
        scene.call(stream, "open");
        ASSERT_TRUE(drainUntil(scene, [&] { return typesOf(scene, log).find("complete") != std::string::npos; }));
    }
    static void closeReader(InputMediaStreamObject* stream) {
        if (stream->reader() != nullptr)
            stream->reader()->close();
    }
};

TEST_F(InputMediaStreamTest, AStreamMadeByScriptHasNoReaderAndEveryReadRaises2029) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* stream = scene.constructPlayerClass(Library::InputMediaStream::kClassId);
        const Raised opening = raised(scene.core, [&] {
            scene.call(stream, "open");
            scene.call(stream, "close");
        });
        EXPECT_EQ(opening.name, "");
        const Raised available = raised(scene.core, [&] { scene.get(stream, "bytesAvailable"); });
        EXPECT_EQ(available.id, 2029);
        // The open check comes before the null check.
        const Raised multiByte = raised(scene.core, [&] {
            scene.call(stream, "readMultiByte", {scene.number(4), Nerith::kNullObjectValue});
        });
        EXPECT_EQ(multiByte.id, 2029);
    });
}

TEST_F(InputMediaStreamTest, ReadsComeOnceTheImageIsEncodedInTheChosenByteOrder) {
    withScene([&](SoundScene& scene) {
        InputMediaStreamObject* stream = streamOver(scene, {1, 2, 1, 2, 9, 9, 9});
        Nerith::ScriptInstance* log = logEvents(scene, stream, {"progress", "complete", "ioError", "close"});
        // Before the worker has encoded the image, even after open.
        const Raised early = raised(scene.core, [&] { scene.call(stream, "readShort"); });
        EXPECT_EQ(early.id, 2029);
        scene.set(stream, "endian", scene.string("littleEndian"));
        openAndComplete(scene, stream, log);
        EXPECT_EQ(typesOf(scene, log), "progress,complete");
        EXPECT_EQ(scene.numberOf(stream, "bytesAvailable"), 7);
        EXPECT_EQ(scene.core.valueToNumber(scene.call(stream, "readShort")), 513);
        scene.set(stream, "endian", scene.string("bigEndian"));
        EXPECT_EQ(textOf(scene, scene.get(stream, "endian")), "bigEndian");
        EXPECT_EQ(scene.core.valueToNumber(scene.call(stream, "readShort")), 258);
        // Four bytes of the three left: EOFError, nothing consumed.
        const Raised past = raised(scene.core, [&] { scene.call(stream, "readInt"); });
        EXPECT_EQ(past.id, 2030);
        Nerith::ScriptInstance* bytes = scene.construct(
            scene.block.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->toValue());
        scene.call(stream, "readBytes", {bytes->toValue()});
        EXPECT_EQ(scene.numberOf(bytes, "length"), 3);
        EXPECT_EQ(scene.numberOf(stream, "bytesAvailable"), 0);
        closeReader(stream);
    });
}

TEST_F(InputMediaStreamTest, SettingsRefuseValuesOutsideTheirChoices) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* stream = scene.constructPlayerClass(Library::InputMediaStream::kClassId);
        struct Case {
            const char* property;
            Nerith::TaggedValue value;
            const char* error;
            int32_t id;
            const char* named;
        } cases[] = {
            {"objectEncoding", scene.number(0), "", -1, ""},
            {"objectEncoding", scene.number(3), "", -1, ""},
            {"objectEncoding", scene.number(1), "ArgumentError", 2008, "objectEncoding"},
            {"endian", scene.string("middleEndian"), "ArgumentError", 2008, "type"},
            {"endian", Nerith::kNullObjectValue, "TypeError", 2007, "endian"},
        };
        for (const Case& c : cases) {
            const Raised error = raised(scene.core, [&] { scene.set(stream, c.property, c.value); });
            EXPECT_EQ(error.name, c.error) << c.property;
            EXPECT_EQ(error.id, c.id) << c.property;
            EXPECT_NE(error.message.find(c.named), std::string::npos) << error.message;
        }
        EXPECT_EQ(scene.numberOf(stream, "objectEncoding"), 3);
    });
}

TEST_F(InputMediaStreamTest, ThePromiseOfAPictureCarriesItsStreamAndAClipsItsFile) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* target = scene.constructPlayerClass(Library::EventDispatcher::kClassId);
        auto* dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(target);
        Nerith::String* select = scene.core.internCString("select");
        // Nobody listens: no promise, no event.
        EXPECT_FALSE(PlayerScript::dispatchMediaEventWithStream(dispatcher, select, false, false, nullptr,
                                                                scene.core.internCString("image")));
        Nerith::ScriptInstance* log = logEvents(scene, target, {"select"});
        EXPECT_EQ(typesOf(scene, log), "");

        InputMediaStreamObject* stream = streamOver(scene, {7, 7});
        PlayerScript::dispatchMediaEventWithStream(dispatcher, select, false, false, stream,
                                                   scene.core.internCString("image"));
        PlayerScript::dispatchMediaEventWithFile(dispatcher, select, false, false,
                                                 scene.core.internCString("file:///Movies/clip.mov"),
                                                 scene.core.internCString("video"),
                                                 scene.core.internCString("clip.mov"));
        const std::vector<Nerith::ScriptInstance*> events = loggedEvents(scene, log);
        ASSERT_EQ(events.size(), 2u);
        const Nerith::TaggedValue picture = scene.get(events[0], "data");
        EXPECT_EQ(textOf(scene, scene.get(picture, "mediaType")), "image");
        EXPECT_EQ(scene.call(picture, "getMediaStreamObject"), stream->toValue());
        EXPECT_TRUE(Nerith::isNull(scene.call(picture, "getURI")));
        EXPECT_TRUE(Nerith::isNull(scene.get(picture, "relativePath")));
        EXPECT_EQ(scene.get(picture, "isAsync"), Nerith::kTrueValue);
        EXPECT_EQ(scene.call(picture, "open"), stream->toValue());
        const Nerith::TaggedValue clip = scene.get(events[1], "data");
        EXPECT_EQ(textOf(scene, scene.get(clip, "mediaType")), "video");
        EXPECT_EQ(textOf(scene, scene.call(clip, "getURI")), "file:///Movies/clip.mov");
        EXPECT_EQ(textOf(scene, scene.get(clip, "relativePath")), "clip.mov");
        EXPECT_TRUE(Nerith::isNull(scene.call(clip, "getMediaStreamObject")));
        closeReader(stream);

        const Raised making = raised(scene.core, [&] { scene.constructPlayerClass(Library::MediaPromise::kClassId); });
        EXPECT_EQ(making.name, "ArgumentError");
        EXPECT_EQ(making.id, 2012);
    });
}

}  // namespace
}  // namespace player_script_testing
