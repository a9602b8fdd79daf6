// Scaffolding for the tests of the extensions' script libraries: a library
// block loaded as content code in a headless player, the block of test
// bodies loaded beside it, and script values made and called by name.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "extensions/ExtensionInterface.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/exec/CallFrameRecord.h"

namespace game_extension_testing {

using namespace player_script_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// What the probe of the game-service extension (or the recorder of the
// other wrappers' requests) was asked, in order.
extern std::vector<std::string> probeCalls;
// The recorder's latest context, and what it answers to "ffiHasActiveAd".
extern ExtensionContextHandle* recorderContext;
extern bool recorderHasActiveAd;

class LibraryScene {
public:
    LibraryScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& library, ContentBlock& tests)
        : player(player), core(core), toplevel(library.toplevel), library(library), tests(tests) {}

    // Registers an extension under `id` with the initializer's name.
    void registerExtension(const char* id, const char* initializerName);
    // Delivers the messages the player's queue holds.
    void drain();
    // The recorder's context sends a status event, delivered at once.
    void sendStatus(const char* code, const char* level);

    TaggedValue string(const char* text) const { return Nerith::stringValue(core.internCString(text)); }
    // A class of the library's domain by its qualified name.
    TaggedValue definition(const char* qualifiedName);
    ScriptInstance* construct(const char* qualifiedName, std::initializer_list<TaggedValue> args = {});
    TaggedValue property(TaggedValue object, const char* name);
    TaggedValue call(TaggedValue object, const char* name, std::initializer_list<TaggedValue> args = {});
    TaggedValue call(ScriptInstance* object, const char* name, std::initializer_list<TaggedValue> args = {}) {
        return call(object->toValue(), name, args);
    }
    // The texts of an Array.
    std::vector<std::string> texts(TaggedValue array);

    CTPlayer& player;
    PlayerAvmCore& core;
    PlayerToplevel* toplevel;
    ContentBlock& library;
    ContentBlock& tests;
};

class LibraryTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        probeCalls.clear();
        recorderContext = nullptr;
        recorderHasActiveAd = false;
    }

    // body(scene) with `library` and the test block loaded; no error may
    // escape.
    template <class Body>
    void withLibrary(const Nerith::AotAbcDescriptor& library, Body&& body) {
        withContentBlock(Debugger::kAttached, blocks(), library,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             ContentBlock tests;
                             const Raised error = loadBeside(core, loaded, tests);
                             ASSERT_EQ(error.name, "") << "loading the tests raised " << error.message;
                             LibraryScene scene(player, core, loaded, tests);
                             // The test calls the library as the content's own
                             // code does.
                             PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                                 &core, loaded.content->domainEnv(), kTestContentLevel, loaded.content,
                                 loaded.content->securityContext());
                             Nerith::CallFrameScope scope(&core, context);
                             const Raised escaped = raised(core, [&] { body(scene); });
                             EXPECT_EQ(escaped.name, "")
                                 << "the test raised " << escaped.id << " " << escaped.message;
                         });
    }

    static const Nerith::AotAbcDescriptorTable& blocks();
    static const Nerith::AotAbcDescriptor& gameServiceLibrary();
    static const Nerith::AotAbcDescriptor& adNetLibrary();
    static const Nerith::AotAbcDescriptor& promoboardLibrary();
    static const Nerith::AotAbcDescriptor& ratePromptLibrary();

private:
    static Raised loadBeside(PlayerAvmCore& core, const ContentBlock& library, ContentBlock& loaded);
};

}  // namespace game_extension_testing
