// zarvo.display.Loader, LoaderInfo, ApplicationDomain and LoaderContext as
// content code sees them: the argument errors of the loads, the events of a
// URL load whose file is missing or of no known type, the LoaderInfo of a
// load before "init", the domains and contexts a load is shaped by, and
// what unload and unloadAndStop do to the content's connections.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <chrono>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "content/LoaderInfoObject.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "content/SwfWriter.h"
#include "display/AVM1MovieObject.h"
#include "display/LoaderObject.h"
#include "net/script/NetConnectionObject.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "player/script/system/ApplicationDomainObject.h"
#include "tests/RealTimeWait.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/content/images/JxrTestImages.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/data/ByteArrayClass.h"

namespace net_script_testing {
namespace {

namespace LoaderLogBlock = NetTests::Loads;
namespace LoaderLogGlobals = LoaderLogBlock::Script_NetLoadTest::Global::Name;

const Nerith::AotAbcDescriptor* const kLoaderLogBlocks[] = {&LoaderLogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLoaderLogBlockTable{kLoaderLogBlocks, 1};

class LoaderClassTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() /
                   ("loader-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder / "Bundle");
        globals.storageRoot = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        NetScriptTest::TearDown();
    }

    // A file of the bundle ("app:/<name>").
    void bundleFile(const char* name, const std::string& bytes) {
        std::ofstream(m_folder / "Bundle" / name, std::ios::binary) << bytes;
    }

    template <class Body>
    void withLoaderContent(int32_t sandbox, Body&& body) {
        withLoadedContent(sandbox, kLoaderLogBlockTable, LoaderLogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                              body(player, core, loaded.toplevel, loaded);
                          });
    }

    static Nerith::ScriptInstance* logOf(ContentBlock& loaded, PlayerAvmCore& core, Nerith::ScriptInstance* target,
                                         std::initializer_list<const char*> types) {
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LoaderLogGlobals::newLog));
        for (const char* type : types)
            call(loaded.toplevel, log->toValue(), "listenFor", {target->toValue(), textValue(core, type)});
        return log;
    }
    static std::string joined(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                              const char* which) {
        return textOf(core, get(toplevel, log->toValue(), which));
    }
    static Nerith::TaggedValue requestFor(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* url) {
        return make(toplevel, Abc::URLRequest::kClassId, {textValue(core, url)})->toValue();
    }
    static Nerith::TaggedValue bytesOf(PlayerToplevel* toplevel, const std::string& bytes) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        array->store().setLength(uint32_t(bytes.size()));
        if (!bytes.empty())
            std::memcpy(array->store().writableBytes(), bytes.data(), bytes.size());
        return array->toValue();
    }

private:
    std::filesystem::path m_folder;
};

TEST_F(LoaderClassTest, LoadsRefuseTheirArgumentsBeforeAnythingStarts) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        Nerith::ScriptInstance* digestRequest = Nerith::scriptObjectOf(requestFor(core, toplevel, "app:/a.png"));
        set(toplevel, digestRequest->toValue(), "digest",
            textValue(core, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
        Nerith::ScriptInstance* badPolicy = make(toplevel, Abc::LoaderContext::kClassId);
        set(toplevel, badPolicy->toValue(), "imageDecodingPolicy", textValue(core, "x"));
        struct Case {
            const char* what;
            std::function<void()> action;
            int32_t id;
        };
        const Case cases[] = {
            {"load(null)", [&] { call(toplevel, self, "load", {Nerith::kNullObjectValue}); }, 2007},
            {"load with a digest", [&] { call(toplevel, self, "load", {digestRequest->toValue()}); }, 2042},
            {"policy \"x\"",
             [&] { call(toplevel, self, "load", {requestFor(core, toplevel, "app:/a.png"), badPolicy->toValue()}); },
             2008},
            {"close with nothing open", [&] { call(toplevel, self, "close"); }, 2029},
            {"loadBytes(null)", [&] { call(toplevel, self, "loadBytes", {Nerith::kNullObjectValue}); }, 2007},
            {"an empty ByteArray", [&] { call(toplevel, self, "loadBytes", {bytesOf(toplevel, "")}); }, 2100},
            // SWF bytes into a new child domain, from content of version 19
            // or later.
            {"SWF bytes into a child domain",
             [&] { call(toplevel, self, "loadBytes", {bytesOf(toplevel, std::string("FWS\x0a\x10\0\0\0", 8))}); },
             3747},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raised(core, c.action).id, c.id) << c.what;
        EXPECT_TRUE(get(toplevel, self, "content") == Nerith::kNullObjectValue);
    });
}

TEST_F(LoaderClassTest, AMissingAppFileEndsWithIoError2035AndNoOpen) {
    withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        Nerith::TaggedValue info = get(toplevel, loader->toValue(), "contentLoaderInfo");
        Nerith::ScriptInstance* log = logOf(loaded, core, Nerith::scriptObjectOf(info),
                                            {"open", "progress", "init", "complete", "ioError"});
        call(toplevel, loader->toValue(), "load", {requestFor(core, toplevel, "app:/missing.png")});
        EXPECT_EQ(joined(core, toplevel, log, "types"), "");
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "ioError");
        EXPECT_NE(joined(core, toplevel, log, "texts").find("2035"), std::string::npos);
        // Nothing is open any more.
        EXPECT_EQ(raised(core, [&] { call(toplevel, loader->toValue(), "close"); }).id, 2029);
    });
}

TEST_F(LoaderClassTest, TextOfNoKnownTypeEndsWithIoError2124AfterItsProgress) {
    withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        bundleFile("notes.txt", "plain words, no image");
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        Nerith::TaggedValue info = get(toplevel, loader->toValue(), "contentLoaderInfo");
        Nerith::ScriptInstance* log = logOf(loaded, core, Nerith::scriptObjectOf(info),
                                            {"open", "progress", "init", "complete", "ioError"});
        call(toplevel, loader->toValue(), "load", {requestFor(core, toplevel, "app:/notes.txt")});
        // Before "init" the content's properties are not there.
        EXPECT_EQ(raised(core, [&] { get(toplevel, info, "width"); }).id, 2099);
        EXPECT_EQ(raised(core, [&] { get(toplevel, info, "swfVersion"); }).id, 2099);
        EXPECT_TRUE(Nerith::isNullOrUndefined(get(toplevel, info, "contentType")));
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "open,progress,progress,ioError");
        EXPECT_NE(joined(core, toplevel, log, "texts").find("2124"), std::string::npos);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "bytesLoaded")), 21);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "bytesTotal")), 21);
        EXPECT_TRUE(Nerith::isNullOrUndefined(get(toplevel, info, "contentType")));
    });
}

// A 3 x 2 RGBA PNG.
std::string smallPng() {
    Bytes rows;
    for (int y = 0; y < 2; y++) {
        rows.push_back(0);
        for (int x = 0; x < 3; x++)
            rows.insert(rows.end(), {200, 100, 50, 128});
    }
    const Bytes png = PngBytes().header(3, 2, 8, 6).imageData(rows).end().bytes;
    return std::string(png.begin(), png.end());
}

TEST_F(LoaderClassTest, APngFromBytesBecomesABitmapThenAnEmptyArrayUnloadsItAndRaises2100) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
        Nerith::ScriptInstance* log =
            logOf(loaded, core, Nerith::scriptObjectOf(info), {"init", "complete", "ioError", "unload"});
        const Raised loading = raised(core, [&] { call(toplevel, self, "loadBytes", {bytesOf(toplevel, smallPng())}); });
        EXPECT_EQ(loading.name, "") << loading.id << " " << loading.message;
        EXPECT_EQ(joined(core, toplevel, log, "types"), "init,complete");
        const Nerith::TaggedValue content = get(toplevel, self, "content");
        ASSERT_TRUE(Nerith::isObjectValue(content) && !Nerith::isNull(content));
        EXPECT_TRUE(call(toplevel, content, "toString") != Nerith::kNullObjectValue);
        EXPECT_EQ(textOf(core, call(toplevel, content, "toString")), "[object Bitmap]");
        const Nerith::TaggedValue data = get(toplevel, content, "bitmapData");
        EXPECT_EQ(core.valueToNumber(get(toplevel, data, "width")), 3);
        EXPECT_EQ(core.valueToNumber(get(toplevel, data, "height")), 2);
        EXPECT_TRUE(get(toplevel, data, "transparent") == Nerith::kTrueValue);
        // The loaded image's pixels, straight through the BitmapData (red 200
        // comes back 199 from premultiplied storage).
        for (const int32_t y : {0, 1}) {
            const Nerith::TaggedValue pixel =
                call(toplevel, data, "getPixel32", {core.intToValue(2), core.intToValue(y)});
            EXPECT_EQ(uint32_t(core.valueToInt32(pixel)), 0x80C76432u) << y;
        }
        EXPECT_EQ(textOf(core, get(toplevel, info, "contentType")), "image/png");
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "width")), 3);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "height")), 2);
        EXPECT_EQ(raised(core, [&] { get(toplevel, info, "swfVersion"); }).id, 2098);
        EXPECT_TRUE(get(toplevel, content, "parent") == self);
        // The old content goes ("unload") before the empty array is refused.
        EXPECT_EQ(raised(core, [&] { call(toplevel, self, "loadBytes", {bytesOf(toplevel, "")}); }).id, 2100);
        EXPECT_EQ(joined(core, toplevel, log, "types"), "init,complete,unload");
        EXPECT_TRUE(get(toplevel, self, "content") == Nerith::kNullObjectValue);
    });
}

TEST_F(LoaderClassTest, BytesOfEachKindEndAsTheirKindAllows) {
    const Bytes gif = GifBytes(2, 2, 0, {0xFF0000, 0x00FF00}).image(0, 0, 2, 2, 2, {4, 0, 1, 1, 0, 5}).trailer().bytes;
    const std::vector<uint8_t> jxr = makeJxrImage(std::vector<uint8_t>(5 * 3 * 4, 0x80), 5, 3, JxrTestAlpha::none);
    const struct {
        const char* what;
        std::string bytes;
        const char* events;
        const char* contentType;
        int32_t raisedId;
    } cases[] = {
        {"a GIF", std::string(gif.begin(), gif.end()), "init,complete", "image/gif", -1},
        {"a JPEG XR", std::string(jxr.begin(), jxr.end()), "init,complete", "image/jpegxr", -1},
        // The container is sniffed; its header read is not built yet.
        {"a KXT container", std::string("KXT1\0\0\0\0", 8), "ioError", nullptr, -1},
        {"plain text", "plain words", "ioError", nullptr, -1},
        // Taken for SWF data, whose code application content refuses.
        {"markup", "<?xml version=\"1.0\"?><a/>", "", nullptr, 3226},
    };
    for (const auto& c : cases) {
        withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded) {
            Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
            const Nerith::TaggedValue self = loader->toValue();
            Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
            Nerith::ScriptInstance* log =
                logOf(loaded, core, Nerith::scriptObjectOf(info), {"init", "complete", "ioError"});
            const Raised loading =
                raised(core, [&] { call(toplevel, self, "loadBytes", {bytesOf(toplevel, c.bytes)}); });
            ASSERT_EQ(loading.id, c.raisedId) << c.what << ": " << loading.message;
            EXPECT_EQ(joined(core, toplevel, log, "types"), c.events) << c.what;
            if (c.raisedId != -1)
                return;
            if (c.contentType != nullptr)
                EXPECT_EQ(textOf(core, get(toplevel, info, "contentType")), c.contentType) << c.what;
            else
                EXPECT_NE(joined(core, toplevel, log, "texts").find("2124"), std::string::npos) << c.what;
        });
    }
}

TEST_F(LoaderClassTest, APngFromAnAppUrlSendsOpenProgressInitComplete) {
    withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        bundleFile("pic.png", smallPng());
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
        Nerith::ScriptInstance* log =
            logOf(loaded, core, Nerith::scriptObjectOf(info), {"open", "progress", "init", "complete", "ioError"});
        call(toplevel, self, "load", {requestFor(core, toplevel, "app:/pic.png")});
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "open,progress,progress,init,complete");
        const Nerith::TaggedValue content = get(toplevel, self, "content");
        ASSERT_TRUE(Nerith::isObjectValue(content) && !Nerith::isNull(content));
        EXPECT_EQ(core.valueToNumber(get(toplevel, get(toplevel, content, "bitmapData"), "width")), 3);
        EXPECT_EQ(textOf(core, get(toplevel, info, "url")), "app:/pic.png");
    });
}

// A one-frame SWF of the version whose stage runs from x 20 to 8020 twips,
// with FileAttributes of the attributes.
// An "onLoad" image is decoded on a worker before the Loader shows it: the
// content stays null and no event comes until the decode's message is
// drained. A corrupt image still arrives (with what decoded) and the player
// runs on.
TEST_F(LoaderClassTest, AnOnLoadImageIsAddedOnlyOnceItsDecodeEnds) {
    const Bytes png = PngBytes().header(3, 2, 8, 6).chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}).end().bytes;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"a whole PNG", smallPng()}, {"a PNG whose data is corrupt", std::string(png.begin(), png.end())}};
    for (const auto& c : cases) {
        withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded) {
            Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
            const Nerith::TaggedValue self = loader->toValue();
            Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
            Nerith::ScriptInstance* log =
                logOf(loaded, core, Nerith::scriptObjectOf(info), {"init", "complete", "ioError"});
            Nerith::ScriptInstance* context = make(toplevel, Abc::LoaderContext::kClassId);
            set(toplevel, context->toValue(), "imageDecodingPolicy", textValue(core, "onLoad"));
            const Raised loading = raised(core, [&] {
                call(toplevel, self, "loadBytes", {bytesOf(toplevel, c.bytes), context->toValue()});
            });
            ASSERT_EQ(loading.name, "") << c.what << ": " << loading.id << " " << loading.message;
            EXPECT_EQ(joined(core, toplevel, log, "types"), "") << c.what;
            EXPECT_TRUE(get(toplevel, self, "content") == Nerith::kNullObjectValue) << c.what;
            for (RealTimeWait wait; wait.next() && joined(core, toplevel, log, "types").empty();)
                player.messageQueue().processASyncMessages(1000);
            EXPECT_EQ(joined(core, toplevel, log, "types"), "init,complete") << c.what;
            const Nerith::TaggedValue content = get(toplevel, self, "content");
            ASSERT_TRUE(Nerith::isObjectValue(content) && !Nerith::isNull(content)) << c.what;
            EXPECT_EQ(core.valueToNumber(get(toplevel, get(toplevel, content, "bitmapData"), "width")), 3) << c.what;
            EXPECT_FALSE(player.contentError()) << c.what;
        });
    }
}

// A loaded image becomes a one-frame SWF whose stage spans its pixels in
// twips.
TEST_F(LoaderClassTest, AWrappedImageSpansItsPixelsInTwips) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore&, PlayerToplevel* toplevel, ContentBlock&) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        // Only the header counts: one row of data will do.
        const Bytes png = PngBytes().header(640, 480, 8, 2).imageData(Bytes(1 + 640 * 3, 0)).end().bytes;
        call(toplevel, loader->toValue(), "loadBytes", {bytesOf(toplevel, std::string(png.begin(), png.end()))});
        ScriptPlayer* content =
            static_cast<PlayerScript::LoaderObject*>(loader)->contentLoaderInfo()->getContentPlayer();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->stageRect().xmin, 0);
        EXPECT_EQ(content->stageRect().xmax, 12800);
        EXPECT_EQ(content->stageRect().ymax, 9600);
        // The bitmap tag's alpha offset points past its image data: no alpha
        // data follows the file.
        const SCharacter* bitmap = content->findCharacter(1);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_LE(bitmap->dataPosition() + 12, content->parser().bufferLength());
        const uint8_t* tag = content->parser().data() + bitmap->dataPosition();
        EXPECT_EQ(tag[0] | tag[1] << 8, SwfTag::kDefineBitsJpeg4 << 6 | 0x3F);
        EXPECT_EQ(tag[6] | tag[7] << 8, 1);
        EXPECT_EQ(uint32_t(tag[8] | tag[9] << 8 | tag[10] << 16 | uint32_t(tag[11]) << 24), png.size() + 2);
    });
}

// A JPEG larger than the player shows is given the largest stage the
// running content's version allows.
TEST_F(LoaderClassTest, AWrappedJpegIsClampedToTheLargestBitmapOfTheContentVersion) {
    // Only the header counts: a quantisation table, the frame header of
    // 10000 x 10000 pixels and one component, two one-code Huffman tables
    // and the scan header; the data stops there.
    const std::string jpeg = [] {
        std::string out = "\xFF\xD8\xFF\xDB";
        out += std::string("\x00\x43\x00", 3) + std::string(64, '\x01');
        out += std::string("\xFF\xC0\x00\x0B\x08\x27\x10\x27\x10\x01\x01\x11\x00", 13);
        for (const char tableClass : {'\x00', '\x10'})
            out += std::string("\xFF\xC4\x00\x14", 4) + tableClass + '\x01' + std::string(15, '\x00') + '\x00';
        out += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
        return out;
    }();
    const struct {
        int version;
        int32_t side;
    } cases[] = {{9, 2880}, {10, 8192}, {12, 8192}, {13, 10000}};
    for (const auto& c : cases) {
        withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore&, PlayerToplevel* toplevel,
                                            ContentBlock&) {
            player.rootPlayer()->setSwfVersion(c.version);
            ASSERT_EQ(player.getContentVersion(), c.version);
            Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
            call(toplevel, loader->toValue(), "loadBytes", {bytesOf(toplevel, jpeg)});
            ScriptPlayer* content =
                static_cast<PlayerScript::LoaderObject*>(loader)->contentLoaderInfo()->getContentPlayer();
            ASSERT_NE(content, nullptr) << c.version;
            EXPECT_EQ(content->stageRect().xmax, c.side * 20) << c.version;
            EXPECT_EQ(content->stageRect().ymax, c.side * 20) << c.version;
        });
    }
}

// An unload while the worker decodes cancels the job: its decode reports
// nothing, and the next load of the same Loader runs as usual.
TEST_F(LoaderClassTest, AnUnloadDuringAnOnLoadDecodeCancelsIt) {
    withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
        Nerith::ScriptInstance* log = logOf(loaded, core, Nerith::scriptObjectOf(info), {"init", "complete"});
        Nerith::ScriptInstance* context = make(toplevel, Abc::LoaderContext::kClassId);
        set(toplevel, context->toValue(), "imageDecodingPolicy", textValue(core, "onLoad"));
        call(toplevel, self, "loadBytes", {bytesOf(toplevel, smallPng()), context->toValue()});
        call(toplevel, self, "unload");
        for (int wait = 0; wait < 50; wait++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player.messageQueue().processASyncMessages(1000);
        }
        EXPECT_EQ(joined(core, toplevel, log, "types"), "");
        EXPECT_TRUE(get(toplevel, self, "content") == Nerith::kNullObjectValue);
        call(toplevel, self, "loadBytes", {bytesOf(toplevel, smallPng())});
        EXPECT_EQ(joined(core, toplevel, log, "types"), "init,complete");
    });
}

// The LoaderInfo of an image loaded from bytes by application content:
// both sides are the caller's, the bridges keep what their setter gave,
// parameters are a fresh copy of the context's, and script may not send
// the LoaderInfo's events.
TEST_F(LoaderClassTest, ALoaderInfoAnswersItsSidesBridgesAndParameters) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        const Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
        // Before any load: nothing to tell yet.
        EXPECT_EQ(raised(core, [&] { get(toplevel, info, "sameDomain"); }).id, 2099);
        EXPECT_TRUE(get(toplevel, info, "content") == Nerith::kNullObjectValue);
        EXPECT_TRUE(get(toplevel, info, "isURLInaccessible") == Nerith::kTrueValue);

        Nerith::ScriptInstance* context = make(toplevel, Abc::LoaderContext::kClassId);
        Nerith::ScriptInstance* parameters = toplevel->objectClass()->constructNoArguments();
        set(toplevel, parameters->toValue(), "level", textValue(core, "7"));
        set(toplevel, context->toValue(), "parameters", parameters->toValue());
        const Raised loading = raised(core, [&] {
            call(toplevel, self, "loadBytes", {bytesOf(toplevel, smallPng()), context->toValue()});
        });
        ASSERT_EQ(loading.name, "") << loading.id << " " << loading.message;

        EXPECT_TRUE(get(toplevel, info, "loader") == self);
        EXPECT_TRUE(get(toplevel, info, "content") == get(toplevel, self, "content"));
        EXPECT_TRUE(get(toplevel, info, "isURLInaccessible") == Nerith::kFalseValue);
        EXPECT_TRUE(get(toplevel, info, "sameDomain") == Nerith::kTrueValue);
        // The image's child domain was never bound to a context: no domain
        // to hand out.
        EXPECT_TRUE(get(toplevel, info, "applicationDomain") == Nerith::kNullObjectValue);

        const Nerith::TaggedValue first = get(toplevel, info, "parameters");
        const Nerith::TaggedValue second = get(toplevel, info, "parameters");
        EXPECT_FALSE(first == second);
        EXPECT_TRUE(first != parameters->toValue());
        EXPECT_EQ(textOf(core, get(toplevel, second, "level")), "7");
        set(toplevel, first, "level", textValue(core, "8"));
        EXPECT_EQ(textOf(core, get(toplevel, get(toplevel, info, "parameters"), "level")), "7");

        const Nerith::TaggedValue errors = get(toplevel, info, "uncaughtErrorEvents");
        EXPECT_TRUE(Nerith::isObjectValue(errors) && !Nerith::isNull(errors));
        EXPECT_TRUE(get(toplevel, info, "uncaughtErrorEvents") == errors);
        Nerith::ScriptInstance* event = make(toplevel, Abc::Event::kClassId, {textValue(core, "init")});
        EXPECT_EQ(raised(core, [&] { call(toplevel, info, "dispatchEvent", {event->toValue()}); }).id, 2118);

        for (const char* bridge : {"parentSandboxBridge", "childSandboxBridge"}) {
            EXPECT_TRUE(get(toplevel, info, bridge) == Nerith::kNullObjectValue) << bridge;
            EXPECT_EQ(raised(core, [&] { set(toplevel, info, bridge, core.intToValue(5)); }).id, 2004) << bridge;
            Nerith::ScriptInstance* offered = toplevel->objectClass()->constructNoArguments();
            set(toplevel, info, bridge, offered->toValue());
            EXPECT_TRUE(get(toplevel, info, bridge) == offered->toValue()) << bridge;
            set(toplevel, info, bridge, Nerith::kNullObjectValue);
            EXPECT_TRUE(get(toplevel, info, bridge) == Nerith::kNullObjectValue) << bridge;
        }
        // Without a debugger there is nothing to look a definition up in.
        core.setDebuggerAttachedForTesting(false);
        const Nerith::TaggedValue infoClass = toplevel->playerClass(Abc::LoaderInfo::kClassId)->toValue();
        EXPECT_TRUE(call(toplevel, infoClass, "getLoaderInfoByDefinition", {self}) == Nerith::kNullObjectValue);
        core.setDebuggerAttachedForTesting(true);
        EXPECT_EQ(raised(core, [&] { call(toplevel, infoClass, "getLoaderInfoByDefinition", {core.intToValue(1)}); }).id,
                  1508);
        core.setDebuggerAttachedForTesting(false);
    });
}

std::string oneFrameSwf(uint8_t version, uint32_t attributes) {
    SwfWriter out;
    for (uint8_t c : {uint8_t('F'), uint8_t('W'), uint8_t('S'), version})
        out.writeU8(c);
    out.writeU32(0);
    out.writeRect(20, 8020, 0, 400);
    out.writeU16(24 << 8);
    out.writeU16(1);
    out.beginTag(SwfTag::kFileAttributes, false);
    out.writeU32(attributes);
    out.endTag();
    out.beginTag(SwfTag::kShowFrame, false);
    out.endTag();
    out.beginTag(0, false);
    out.endTag();
    out.patchU32(4, uint32_t(out.position()));
    return std::string(out.bytes().begin(), out.bytes().end());
}

TEST_F(LoaderClassTest, ASwfFromBytesIntoTheCurrentDomainTellsItsVersionsAndSize) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
        const Nerith::TaggedValue self = loader->toValue();
        Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
        Nerith::ScriptInstance* log =
            logOf(loaded, core, Nerith::scriptObjectOf(info), {"init", "complete", "ioError"});
        Nerith::ClassClosure* domains = toplevel->playerClass(Abc::ApplicationDomain::kClassId);
        Nerith::ScriptInstance* context = make(toplevel, Abc::LoaderContext::kClassId,
                                               {Nerith::kFalseValue, get(toplevel, domains->toValue(), "currentDomain")});
        // Application content does not import code from bytes unless it
        // says so.
        const std::string swf = oneFrameSwf(10, 0);
        EXPECT_EQ(raised(core, [&] {
                      call(toplevel, self, "loadBytes", {bytesOf(toplevel, swf), context->toValue()});
                  }).id,
                  3226);
        set(toplevel, context->toValue(), "allowCodeImport", Nerith::kTrueValue);
        // A script-2 SWF (no bit 0x08): version 10.
        const Raised loading = raised(core, [&] {
            call(toplevel, self, "loadBytes", {bytesOf(toplevel, swf), context->toValue()});
        });
        ASSERT_EQ(loading.name, "") << loading.id << " " << loading.message;
        EXPECT_EQ(joined(core, toplevel, log, "types"), "init,complete");
        EXPECT_EQ(textOf(core, get(toplevel, info, "contentType")), "application/x-quombrist-zarvo");
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "swfVersion")), 10);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "actionScriptVersion")), 2);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "width")), 401);
        EXPECT_EQ(core.valueToNumber(get(toplevel, info, "frameRate")), 24);
        // A bytes load may read its bytes; the shared dispatcher stays one.
        EXPECT_EQ(core.valueToNumber(get(toplevel, get(toplevel, info, "bytes"), "length")), double(swf.size()));
        const Nerith::TaggedValue shared = get(toplevel, info, "sharedEvents");
        EXPECT_TRUE(Nerith::isObjectValue(shared) && !Nerith::isNull(shared));
        EXPECT_TRUE(get(toplevel, info, "sharedEvents") == shared);
    });
}

// Legacy content (below version 9, or without the script-3 mark) shows
// through an AVM1Movie, which the core lists; script-3 content through its
// root MovieClip.
TEST_F(LoaderClassTest, LegacySwfContentIsReachedThroughAnAVM1Movie) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock&) {
        Nerith::ClassClosure* domains = toplevel->playerClass(Abc::ApplicationDomain::kClassId);
        const struct {
            uint8_t version;
            uint32_t attributes;
            bool legacy;
        } cases[] = {{10, 0, true}, {8, 0, true}, {10, 0x08, false}};
        for (const auto& c : cases) {
            Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
            Nerith::ScriptInstance* context =
                make(toplevel, Abc::LoaderContext::kClassId,
                     {Nerith::kFalseValue, get(toplevel, domains->toValue(), "currentDomain")});
            set(toplevel, context->toValue(), "allowCodeImport", Nerith::kTrueValue);
            const Raised loading = raised(core, [&] {
                call(toplevel, loader->toValue(), "loadBytes",
                     {bytesOf(toplevel, oneFrameSwf(c.version, c.attributes)), context->toValue()});
            });
            ASSERT_EQ(loading.name, "") << loading.id << " " << loading.message;
            const Nerith::TaggedValue content = get(toplevel, loader->toValue(), "content");
            ASSERT_TRUE(Nerith::isObjectValue(content) && !Nerith::isNull(content)) << int(c.version);
            EXPECT_EQ(toplevel->playerClass(Abc::AVM1Movie::kClassId)->isInstance(content), c.legacy)
                << int(c.version) << " " << c.attributes;
            EXPECT_EQ(toplevel->playerClass(Abc::MovieClip::kClassId)->isInstance(content), !c.legacy)
                << int(c.version) << " " << c.attributes;
            EXPECT_EQ(core.avm1MovieHead() == static_cast<void*>(Nerith::scriptObjectOf(content)), c.legacy);
            EXPECT_EQ(core.nodeBeingBound(), nullptr);
        }
    });
}

TEST_F(LoaderClassTest, LoaderContextDefaultsFollowTheSandbox) {
    for (const int32_t sandbox : {kRemote, kApplication}) {
        withLoaderContent(sandbox, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
            Nerith::ScriptInstance* context = make(toplevel, Abc::LoaderContext::kClassId);
            const Nerith::TaggedValue self = context->toValue();
            EXPECT_EQ(textOf(core, get(toplevel, self, "imageDecodingPolicy")), "onDemand");
            EXPECT_TRUE(get(toplevel, self, "parameters") == Nerith::kNullObjectValue);
            EXPECT_TRUE(get(toplevel, self, "requestedContentParent") == Nerith::kNullObjectValue);
            const bool application = sandbox == kApplication;
            EXPECT_EQ(get(toplevel, self, "allowCodeImport") == Nerith::kTrueValue, !application) << sandbox;
            set(toplevel, self, "allowLoadBytesCodeExecution", Nerith::booleanValue(application));
            EXPECT_EQ(get(toplevel, self, "allowCodeImport") == Nerith::kTrueValue, application);
            Nerith::ScriptInstance* jpeg = make(toplevel, Abc::JPEGLoaderContext::kClassId);
            EXPECT_EQ(core.valueToNumber(get(toplevel, jpeg->toValue(), "deblockingFilter")), 0);
            EXPECT_EQ(textOf(core, get(toplevel, jpeg->toValue(), "imageDecodingPolicy")), "onDemand");
        });
    }
}

TEST_F(LoaderClassTest, DomainsOfScriptAndTheirMemory) {
    withLoaderContent(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        Nerith::ClassClosure* domains = toplevel->playerClass(Abc::ApplicationDomain::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, domains->toValue(), "MIN_DOMAIN_MEMORY_LENGTH")), 1024);
        const Nerith::TaggedValue current = get(toplevel, domains->toValue(), "currentDomain");
        EXPECT_FALSE(current == get(toplevel, domains->toValue(), "currentDomain"));
        EXPECT_TRUE(get(toplevel, current, "parentDomain") == Nerith::kNullObjectValue);
        // 1023 bytes are refused and leave the old memory; 1024 are taken.
        const Nerith::TaggedValue short1023 = bytesOf(toplevel, std::string(1023, '\0'));
        EXPECT_EQ(raised(core, [&] { set(toplevel, current, "domainMemory", short1023); }).id, 1504);
        EXPECT_TRUE(get(toplevel, current, "domainMemory") == Nerith::kNullObjectValue);
        const Nerith::TaggedValue enough = bytesOf(toplevel, std::string(1024, '\0'));
        set(toplevel, current, "domainMemory", enough);
        EXPECT_TRUE(get(toplevel, current, "domainMemory") == enough);
        // A domain made by script holds nothing until a Loader binds content.
        Nerith::ScriptInstance* child = make(toplevel, Abc::ApplicationDomain::kClassId, {current});
        EXPECT_TRUE(call(toplevel, child->toValue(), "getDefinition", {textValue(core, "zarvo.display.Loader")}) ==
                    Nerith::kNullObjectValue);
        EXPECT_TRUE(call(toplevel, child->toValue(), "hasDefinition", {textValue(core, "zarvo.display.Loader")}) ==
                    Nerith::kFalseValue);
        EXPECT_TRUE(call(toplevel, current, "hasDefinition", {textValue(core, "zarvo.display.Loader")}) ==
                    Nerith::kTrueValue);
        EXPECT_EQ(raised(core, [&] { call(toplevel, current, "getDefinition", {Nerith::kNullObjectValue}); }).id,
                  2007);
    });
}

// A domain bound to content of another sandbox: its names are refused with
// SecurityError 2047, which names the operation as the player always has.
TEST_F(LoaderClassTest, ADomainOfAnotherSandboxRefusesItsNames) {
    withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock&) {
        Nerith::ClassClosure* domains = toplevel->playerClass(Abc::ApplicationDomain::kClassId);
        const Nerith::TaggedValue current = get(toplevel, domains->toValue(), "currentDomain");
        auto* child = static_cast<PlayerScript::ApplicationDomainObject*>(make(toplevel, Abc::ApplicationDomain::kClassId, {current}));
        ScriptPlayer* remote = newContent(player, newSandboxDomain(player, kRemote));
        child->bindContent(toplevel, remote->securityContext());
        const Raised refused = raised(core, [&] { call(toplevel, child->toValue(), "getQualifiedDefinitionNames"); });
        EXPECT_EQ(refused.id, 2047);
        EXPECT_NE(refused.message.find("getQualifidDefinitionNames"), std::string::npos) << refused.message;
    });
}

// A script-3 SWF whose code connects to the RTMP server: a plain unload
// leaves its timeline playing and its connection open, unloadAndStop stops
// the one and closes the other (the server hears the socket end). Either
// sends "unload" once; a second unload finds no content and sends nothing.
TEST_F(LoaderClassTest, UnloadAndStopClosesTheConnectionsTheContentMade) {
    // The connection's threads sleep and wait in real time.
    struct RealTime {
        ioskit::Clock* virtualClock = ioskit::installClock(&ioskit::systemClock());
        ~RealTime() { ioskit::installClock(virtualClock); }
    } realTime;
    const struct {
        const char* method;
        bool closes;
    } cases[] = {{"unload", false}, {"unloadAndStop", true}};
    for (const auto& c : cases) {
        net_testing::RtmpTestServer server;
        withLoaderContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded) {
            Nerith::ScriptInstance* loader = make(toplevel, Abc::Loader::kClassId);
            const Nerith::TaggedValue self = loader->toValue();
            Nerith::TaggedValue info = get(toplevel, self, "contentLoaderInfo");
            Nerith::ScriptInstance* log = logOf(loaded, core, Nerith::scriptObjectOf(info), {"unload"});
            Nerith::ClassClosure* domains = toplevel->playerClass(Abc::ApplicationDomain::kClassId);
            Nerith::ScriptInstance* context =
                make(toplevel, Abc::LoaderContext::kClassId,
                     {Nerith::kFalseValue, get(toplevel, domains->toValue(), "currentDomain")});
            set(toplevel, context->toValue(), "allowCodeImport", Nerith::kTrueValue);
            call(toplevel, self, "loadBytes", {bytesOf(toplevel, oneFrameSwf(10, 0x08)), context->toValue()});
            ScriptPlayer* content =
                static_cast<PlayerScript::LoaderObject*>(loader)->contentLoaderInfo()->getContentPlayer();
            ASSERT_NE(content, nullptr) << c.method;

            PlayerScript::NetConnectionObject* connection = nullptr;
            {
                PlayerScript::PlayerCodeContext* code = PlayerScript::PlayerCodeContext::create(
                    &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
                Nerith::CallFrameScope scope(&core, code);
                connection = static_cast<PlayerScript::NetConnectionObject*>(
                    make(toplevel, Abc::NetConnection::kClassId));
                // The server answers in AMF0.
                set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
                call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())});
            }
            ASSERT_EQ(connection->content(), content) << c.method;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!connection->get_connected() && std::chrono::steady_clock::now() < until) {
                player.serviceNetConnections();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(connection->get_connected()) << c.method;

            ASSERT_TRUE(content->isPlaying()) << c.method;
            call(toplevel, self, c.method);
            EXPECT_EQ(joined(core, toplevel, log, "types"), "unload") << c.method;
            EXPECT_EQ(content->isPlaying(), !c.closes) << c.method << ": its timeline stands";
            EXPECT_TRUE(get(toplevel, self, "content") == Nerith::kNullObjectValue) << c.method;
            EXPECT_EQ(connection->get_connected(), !c.closes) << c.method;
            EXPECT_EQ(server.waitForClientsEnded(1, c.closes ? 30000 : 200), c.closes) << c.method;
            call(toplevel, self, c.method);
            EXPECT_EQ(joined(core, toplevel, log, "types"), "unload") << c.method << ": no second unload";
            call(toplevel, connection->toValue(), "close");
        });
    }
}

}  // namespace
}  // namespace net_script_testing
