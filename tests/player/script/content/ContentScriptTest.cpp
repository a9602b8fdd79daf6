// The script side of content: definitions by name, SymbolClass bindings,
// DoABC blocks and their initializers, the per-frame construction of placed
// nodes with its frame events, and a test SWF booting its document class.
#include <array>
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/video/script/VideoObject.h"
#include "platform/ioskit/RunLoop.h"
#include "player/input/InputRecords.h"
#include "player/script/ClassCharacterMap.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/events/PlayerClassCheck.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/player/script/content/ContentScriptTestLog.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace {

using namespace player_script_testing;
using content_script_testing::contentScriptLog;
using Log = std::vector<std::string>;

const Nerith::AotAbcDescriptor& kContentBlock = PlayerTests::ContentScripts::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kContentBlocks[] = {&kContentBlock};
const Nerith::AotAbcDescriptorTable kContentBlockTable{kContentBlocks, 1};

std::vector<uint8_t> stubBytes(const Nerith::AotAbcIdentifier& identifier) {
    const auto bytes = Nerith::AotAbcStub{0, identifier}.toBytes();
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> contentStub() {
    return stubBytes(kContentBlock.identifier);
}

class ContentScriptTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        contentScriptLog().clear();
    }

    // body(player, core, content) with a script content of the application
    // whose DoABC stub selected the test block and ran its initializers.
    template <class Body>
    void withContent(Debugger debugger, Body&& body) {
        withCore(debugger, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kContentBlockTable);
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
            content->setUrl("app:/content.swf");
            const std::vector<uint8_t> stub = contentStub();
            PlayerScript::handleDoABC(&core, stub.data(), int32_t(stub.size()), content, true);
            PlayerScript::runPendingInitializers(&core);
            ASSERT_EQ(player.traceLog, Log{});
            body(player, core, content);
            core.setCompiledBlocks(nullptr);
        });
    }

    static Nerith::String* str(PlayerAvmCore& core, const char* text) { return core.newStringUTF8(text); }
};

// ---- Definitions by name ----

TEST_F(ContentScriptTest, QualifiedNamesInBothFormsFindOneDefinition) {
    withContent(Debugger::kNone, [](CTPlayer&, PlayerAvmCore& core, ScriptPlayer* content) {
        PlayerToplevel* toplevel = content->getToplevel();
        Nerith::DomainEnv* domain = content->domainEnv();
        Nerith::TaggedValue colons = Nerith::kUndefinedValue, dots = Nerith::kUndefinedValue;
        Nerith::TaggedValue main = Nerith::kUndefinedValue, vector = Nerith::kUndefinedValue;
        const Raised error = raised(core, [&] {
            colons = toplevel->getDefinitionByNameInDomain(domain, str(core, "zarvo.display::Sprite"));
            dots = toplevel->getDefinitionByNameInDomain(domain, str(core, "zarvo.display.Sprite"));
            main = toplevel->getDefinitionByNameInDomain(domain, str(core, "TestMain"));
            vector = toplevel->getDefinitionByNameInDomain(domain, str(core, "Vector.<Vector.<String>>"));
        });
        ASSERT_EQ(error.name, "") << error.message;
        EXPECT_EQ(colons, dots);
        EXPECT_EQ(colons, toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Sprite::kClassId)->toValue());
        EXPECT_TRUE(Nerith::isObjectValue(main) && !Nerith::isNull(main));
        EXPECT_TRUE(Nerith::isObjectValue(vector) && !Nerith::isNull(vector));
        EXPECT_TRUE(toplevel->hasDefinitionByName(domain, str(core, "Vector.<zarvo.display.Sprite>")));
        EXPECT_FALSE(toplevel->hasDefinitionByName(domain, str(core, "Vector.<NoSuchType>")));
        EXPECT_FALSE(toplevel->hasDefinitionByName(domain, str(core, "Sprite")));
    });
}

TEST_F(ContentScriptTest, NamesThatFindNothingRaiseTheirErrors) {
    struct Case {
        const char* name;  // null: a null name
        bool withDomain;
        const char* error;
        int32_t id;
    };
    const Case cases[] = {
        {"NoSuchThing", true, "ReferenceError", 1065},
        {"Sprite", true, "ReferenceError", 1065},  // only in zarvo.display
        {"zarvo.display.NoSuchThing", true, "ReferenceError", 1065},
        {nullptr, true, "ArgumentError", 1507},
        {"TestMain", false, "ReferenceError", 2131},
    };
    withContent(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core, ScriptPlayer* content) {
        PlayerToplevel* toplevel = content->getToplevel();
        for (const Case& c : cases) {
            const Raised error = raised(core, [&] {
                toplevel->getDefinitionByNameInDomain(c.withDomain ? content->domainEnv() : nullptr,
                                                      c.name != nullptr ? str(core, c.name) : nullptr);
            });
            EXPECT_EQ(error.name, c.error) << (c.name != nullptr ? c.name : "null");
            EXPECT_EQ(error.id, c.id) << (c.name != nullptr ? c.name : "null");
        }
        const Raised notClass = raised(core, [&] {
            Nerith::CallFrameScope frame(&core, core.newCodeContext(content));
            toplevel->getClassByNameOrThrow(str(core, "zarvo.display.NoSuchThing"));
        });
        EXPECT_EQ(notClass.id, 1065);
    });
}

// ---- Symbol classes ----

TEST_F(ContentScriptTest, TheFirstBindingWinsOnEitherSideAndBasesLendTheirCharacters) {
    withContent(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* content) {
        PlayerToplevel* toplevel = content->getToplevel();
        SCharacter* first = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SCharacter* second = SCharacter::create(content, 2, SCharacter::kSprite, 39);
        Nerith::ClassClosure* sprite =
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Sprite::kClassId);
        Nerith::ClassClosure* clip =
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::MovieClip::kClassId);
        auto* tables = PlayerScript::ClassCharacterMap::create(toplevel);
        content->setSymbolTables(tables);
        toplevel->registerContent(content);
        tables->bind(first, sprite);
        tables->bind(second, sprite);  // the class keeps `first`
        tables->bind(first, clip);     // `first` keeps Sprite
        EXPECT_EQ(tables->characterOfTraits(sprite->instanceTraits()), first);
        EXPECT_EQ(tables->classOfCharacter(first), sprite);
        EXPECT_EQ(tables->classOfCharacter(second), sprite);
        EXPECT_EQ(tables->characterOfTraits(clip->instanceTraits()), first);
        EXPECT_NE(second->flags() & SCharacter::kHasClass, 0);

        // MovieClip has its own entry; a subclass of Sprite without one finds
        // Sprite's.
        EXPECT_EQ(toplevel->findCharacterForClass(clip, SCharacter::kSprite), first);
        EXPECT_EQ(toplevel->findClassForCharacter(second), sprite);
        tables->unbind(first);
        EXPECT_EQ(first->flags() & SCharacter::kHasClass, 0);
        EXPECT_EQ(toplevel->findClassForCharacter(first), nullptr);
        EXPECT_EQ(toplevel->findCharacterForClass(sprite, -1), nullptr);
        EXPECT_EQ(toplevel->findCharacterForClass(clip, -1), first);

        // A class bound to a character of another kind than asked for.
        EXPECT_FALSE(player.isQuitRequested());
        const Raised error =
            raised(core, [&] { toplevel->findCharacterForClass(clip, SCharacter::kButton); });
        EXPECT_EQ(error.name, "InvalidSWFError");
        EXPECT_EQ(error.id, 2136);
        EXPECT_TRUE(player.isQuitRequested());
    });
}

TEST_F(ContentScriptTest, SymbolClassEntriesBindOrReportWhyNot) {
    withContent(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* content) {
        SCharacter* font = SCharacter::create(content, 8, 8, 0);
        EXPECT_FALSE(PlayerScript::bindSymbolClass(&core, content, font, "zarvo.display.Sprite"));
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(player.traceLog[0],
                  "InvalidSWFError: Error #2136: The SWF file app:/content.swf contains invalid data.");
        EXPECT_TRUE(player.isQuitRequested());
        player.traceLog.clear();

        EXPECT_FALSE(PlayerScript::bindSymbolClass(&core, content, nullptr, "playertest.content.ShapeMain"));
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(
            player.traceLog[0],
            "TypeError: Error #2023: Class playertest.content.ShapeMain must inherit from Sprite to link "
            "to the root.");
        player.traceLog.clear();

        EXPECT_FALSE(PlayerScript::bindSymbolClass(&core, content, nullptr, "NoSuchClass"));
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(player.traceLog[0].rfind("ReferenceError: Error #1065", 0), 0u) << player.traceLog[0];
        player.traceLog.clear();

        EXPECT_TRUE(PlayerScript::bindSymbolClass(&core, content, nullptr, "TestMain"));
        EXPECT_EQ(player.traceLog, Log{});
        SCharacter* root = content->findCharacter(ScriptThread::kRootMovieId);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(content->getToplevel()->findClassForCharacter(root)->instanceTraits()->name(),
                  core.internCString("TestMain"));
    });
}

// ---- DoABC blocks ----

TEST_F(ContentScriptTest, AStubOfNoCompiledBlockIsAVerifyErrorThatHaltsScripts) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kContentBlockTable);
        ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
        Nerith::AotAbcIdentifier unknown{};
        unknown.fill(0x5A);
        const std::vector<uint8_t> stub = stubBytes(unknown);
        PlayerScript::handleDoABC(&core, stub.data(), int32_t(stub.size()), content, true);
        EXPECT_EQ(player.traceLog, Log{"VerifyError: Error #1107"});
        EXPECT_TRUE(core.scriptsHalted());
        EXPECT_EQ(core.pendingInitializerScripts().length(), 0u);
        core.setCompiledBlocks(nullptr);
    });
}

TEST_F(ContentScriptTest, ABlockRunsItsInitializerOnlyWhenAskedOrWhenADefinitionIsLookedUp) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kContentBlockTable);
        ScriptPlayer* content = newContent(player, newSandboxDomain(player, kApplicationSandbox));
        const std::vector<uint8_t> stub = contentStub();
        // DoABC2 with its lazy flag: no initializer is queued.
        PlayerScript::handleDoABC(&core, stub.data(), int32_t(stub.size()), content, false);
        EXPECT_EQ(core.pendingInitializerScripts().length(), 0u);
        // A second block queues its entry script; running it empties the list.
        PlayerScript::handleDoABC(&core, stub.data(), int32_t(stub.size()), content, true);
        ASSERT_EQ(core.pendingInitializerScripts().length(), 1u);
        Nerith::ScriptEnvironment* queued = core.pendingInitializerScripts().get(0);
        EXPECT_EQ(queued->global(), nullptr);
        PlayerScript::runPendingInitializers(&core);
        EXPECT_NE(queued->global(), nullptr);
        EXPECT_EQ(core.pendingInitializerScripts().length(), 0u);
        EXPECT_EQ(player.traceLog, Log{});
        core.setCompiledBlocks(nullptr);
    });
}

// ---- Queued construction and frame events ----

TEST_F(ContentScriptTest, QueuedNodesAreBuiltOnceEachParentsFirstAndBindTheirNames) {
    withContent(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* content) {
        SCharacter* symbol = SCharacter::create(content, 5, SCharacter::kSprite, 39);
        ASSERT_TRUE(PlayerScript::bindSymbolClass(&core, content, symbol, "TestMain"));
        DisplayList* list = player.displayList();
        SObject* parent = list->placeObject(list->root(), symbol, 1, "parent");
        SObject* child = list->placeObject(parent, symbol, 1, "child");
        PlayerScript::queueForConstruction(&core, child);
        PlayerScript::queueForConstruction(&core, parent);
        PlayerScript::queueForConstruction(&core, child);
        EXPECT_TRUE(child->hasFlag(SObject::kQueuedForConstruction));
        PlayerScript::executeQueuedActions(&core);
        const Log constructed{contentScriptLog().begin(), contentScriptLog().end()};
        Log builds;
        for (const std::string& entry : constructed) {
            if (entry.rfind("TestMain", 0) == 0)
                builds.push_back(entry);
        }
        // The parent's construction starts first; its Sprite constructor
        // builds the timeline child before TestMain's own body notes it.
        EXPECT_EQ(builds, (Log{"TestMain child", "TestMain parent"}));
        ASSERT_NE(parent->scriptObject(), nullptr);
        ASSERT_NE(child->scriptObject(), nullptr);
        // The child's instance name binds the parent's property.
        const Nerith::TaggedValue bound = content->getToplevel()->getPublicProperty(
            parent->scriptObject()->toValue(), core.internCString("child"));
        EXPECT_EQ(bound, child->scriptObject()->toValue());
        EXPECT_FALSE(child->hasFlag(SObject::kQueuedForConstruction));
        EXPECT_EQ(core.constructionQueue().length(), 0u);
        EXPECT_EQ(player.traceLog, Log{});
    });
}

TEST_F(ContentScriptTest, AClassThatIsNoDisplayObjectLeavesItsNodeWithoutAnObject) {
    withContent(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* content) {
        SCharacter* symbol = SCharacter::create(content, 5, SCharacter::kSprite, 39);
        ASSERT_TRUE(PlayerScript::bindSymbolClass(&core, content, symbol, "playertest.content.Plain"));
        DisplayList* list = player.displayList();
        SObject* node = list->placeObject(list->root(), symbol, 1, "plain");
        EXPECT_EQ(PlayerScript::createScriptObjectForNode(&core, node, true), nullptr);
        EXPECT_EQ(node->scriptObject(), nullptr);
        EXPECT_EQ(core.nodeBeingBound(), nullptr);
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(player.traceLog[0],
                  "TypeError: Error #2022: Class playertest.content.Plain must inherit from DisplayObject to "
                  "link to a symbol.");
    });
}

// ---- A test SWF boots ----

std::vector<uint8_t> testSwf(SwfGen::SwfCompression compression) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    timeline.doAbc(contentStub());
    timeline.symbolClass({{0, "TestMain"}});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 23;
    header.frameRate = 30 << 8;
    return SwfGen::writeSwfFile(header, timeline.tags(), compression);
}

class ContentBootTest : public ContentScriptTest,
                        public ::testing::WithParamInterface<SwfGen::SwfCompression> {
protected:
    // body(player, core, root) once the player's root content has taken the
    // whole test SWF of the parameter's compression.
    template <class Body>
    void withBootedRoot(Body&& body) {
        const std::vector<uint8_t> file = testSwf(GetParam());
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kContentBlockTable);
            // The host gives the application's domain its toplevel first;
            // the root content then makes the Stage.
            ScriptPlayer* root = loadRootContent(player, core, file);
            body(player, core, root);
            core.setCompiledBlocks(nullptr);
        });
    }
};

TEST_P(ContentBootTest, TheDocumentClassIsTheRootAndHearsItsFirstFrame) {
    withBootedRoot([](CTPlayer& player, PlayerAvmCore&, ScriptPlayer* root) {
        ASSERT_EQ(root->status(), 0);
        EXPECT_TRUE(root->isRootStarted()) << root->framesLoaded() << " " << root->isHeaderTailRead() << " "
                                           << root->currentFrame() << " " << player.isQuitRequested();
        EXPECT_EQ(player.traceLog, Log{});
        SObject* node = root->rootNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->name(), "root1");
        EXPECT_EQ(node->parent(), player.displayList()->root());
        EXPECT_EQ(contentScriptLog(),
                  (Log{"TestMain root1", "added", "addedToStage", "frameConstructed", "exitFrame", "init"}));
    });
}

// On the virtual clock: frames at the SWF's rate, the document class's
// Timer, and a swipe from the platform view reaching its stage listener.
TEST_P(ContentBootTest, TheBootedDocumentClassRunsOnTheClockAndHearsASwipe) {
    withBootedRoot([](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root) {
        ASSERT_TRUE(root->isRootStarted());
        ASSERT_NE(root->rootNode()->scriptObject(), nullptr);
        EXPECT_EQ(contentScriptLog().front(), "TestMain root1");
        contentScriptLog().clear();

        // One second at 30 frames a second; the 250 ms timer fires once,
        // between the enter-frame events of its frame.
        ioskit::mainRunLoop().runForMilliseconds(1000);
        int enterFrames = 0;
        int timers = 0;
        for (const std::string& entry : contentScriptLog()) {
            enterFrames += entry == "enterFrame";
            timers += entry == "timer";
        }
        EXPECT_EQ(enterFrames, 30);
        EXPECT_EQ(timers, 1);
        EXPECT_EQ(player.traceLog, Log{});

        contentScriptLog().clear();
        GestureEventData swipe;
        swipe.type = core.internCString("gestureSwipe");
        swipe.phase = GestureEventData::kAll;
        swipe.x = 6000;
        swipe.y = 4000;
        swipe.isTransform = true;
        swipe.offsetX = -1;
        EXPECT_TRUE(player.dispatchGesture(player.displayList(), swipe));
        EXPECT_EQ(contentScriptLog(), Log{"gestureSwipe stageY=200"});
    });
}

// A script SWF whose first frame places a screen video stream of 160 x 120
// with its first frame: the node's object is a Video showing that frame.
TEST_F(ContentScriptTest, APlacedVideoStreamIsAVideoShowingItsFrames) {
    using namespace screen_video_testing;
    ScreenVideoEncoder encoder{160, 120};
    const Bytes key = encoder.v1(pattern(160, 120, 7));
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    timeline.doAbc(contentStub());
    timeline.symbolClass({{0, "TestMain"}});
    timeline.defineVideoStream(1, 1, 160, 120, 3);
    // A SWF video frame carries the packet without the video-tag byte.
    timeline.videoFrame(1, 0, Bytes(key.begin() + 1, key.end()));
    timeline.placeObject2({.depth = 1, .characterId = 1, .x = 0, .y = 0, .name = "clip"});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 23;
    header.frameRate = 30 << 8;
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kContentBlockTable);
        ScriptPlayer* root = loadRootContent(player, core, file);
        ASSERT_TRUE(root->isRootStarted());
        EXPECT_EQ(player.traceLog, Log{});
        SObject* node = root->rootNode()->firstChild();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->scriptObject(), nullptr);
        EXPECT_TRUE(PlayerScript::isPlayerClassInstance(&core, node->scriptObject(),
                                                        PlayerScript::PlayerLibraryAbc::Video::kClassId));
        auto* video = static_cast<PlayerScript::VideoObject*>(node->scriptObject());
        EXPECT_EQ(video->get_width(), 160);
        EXPECT_EQ(video->get_height(), 120);
        ASSERT_NE(VideoDraw::currentPicture(*node), nullptr) << "the embedded frame decodes";
        EXPECT_EQ(video->get_videoWidth(), 160);
        EXPECT_EQ(video->get_videoHeight(), 120);
        core.setCompiledBlocks(nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(Compressions, ContentBootTest,
                         ::testing::Values(SwfGen::SwfCompression::None, SwfGen::SwfCompression::Zlib));

}  // namespace
