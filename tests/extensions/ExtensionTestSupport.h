// Scaffolding for the extensions' tests: a headless player whose globals
// register extensions of this binary's own symbol table (test extensions
// beside the four stand-ins), the extension test block loaded as content
// (its StatusLog listener), and contexts made and called as script does.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "extensions/ExtensionInterface.h"
#include "tests/player/script/ConsoleText.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace extension_testing {

using namespace player_script_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// ---- The test extensions of this binary's symbol table ----
// "TestExtInitializer": its contexts name the functions
//   "run"    calls the body the test set (testBody) with the call's context
//            handle and arguments;
//   "first"  twice: the first answers 1, the second 2;
// its context finalizer counts its calls (contextFinalizerCalls), its
// initializer hands out &testExtensionData as the extension data, and its
// finalizer ("TestExtFinalizer") keeps the data it is given
// (finalizedData); its context initializer runs contextInitializerBody
// first when one is set.
// "EmptyExtInitializer": its contexts name no function.
using TestBody =
    std::function<ExtensionObjectHandle(ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*)>;
extern TestBody testBody;
extern int contextFinalizerCalls;
extern int testExtensionData;
extern void* finalizedData;
extern std::function<void()> contextInitializerBody;

class ExtensionScene {
public:
    ExtensionScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& block)
        : player(player), core(core), toplevel(block.toplevel), block(block) {}

    // Registers an extension under `id` with the initializer's name.
    void registerExtension(const std::string& id, const std::string& initializerName,
                           const std::string& directory = "/bundle/ext",
                           const std::string& finalizerName = std::string());
    // ExtensionContext.createExtensionContext(id, type): null when it
    // answers null.
    ScriptInstance* create(const char* id, const char* type = "");
    // context.call(name, args...).
    TaggedValue call(ScriptInstance* context, const char* name, std::initializer_list<TaggedValue> args = {});
    // What a call raised ("" when nothing).
    Raised raisedByCall(ScriptInstance* context, const char* name,
                        std::initializer_list<TaggedValue> args = {});
    void dispose(ScriptInstance* context);
    // A StatusLog listening to the context's "status" events.
    ScriptInstance* listen(ScriptInstance* context);
    std::vector<std::string> entries(ScriptInstance* log);
    // Delivers the messages the player's queue holds.
    void drain();

    TaggedValue string(const char* text) const { return Nerith::stringValue(core.internCString(text)); }
    TaggedValue property(TaggedValue object, const char* name);
    TaggedValue callMethod(TaggedValue object, const char* name, std::initializer_list<TaggedValue> args);
    TaggedValue extensionContextClass();

    CTPlayer& player;
    PlayerAvmCore& core;
    PlayerToplevel* toplevel;
    ContentBlock& block;
};

class ExtensionTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        testBody = nullptr;
        contextFinalizerCalls = 0;
        finalizedData = nullptr;
        contextInitializerBody = nullptr;
    }

    // body(scene) with the test block loaded as the code of the player's
    // root content (whose code context the interface runs script in); no
    // error may escape.
    template <class Body>
    void withExtensions(Body&& body) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            ContentBlock loaded;
            const Raised error = loadContentBlock(core, rootContent(player), blocks(), block(), loaded);
            ASSERT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
            core.setConsoleStream(&console);
            ExtensionScene scene(player, core, loaded);
            const Raised escaped = raised(core, [&] { body(scene); });
            EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
            core.setConsoleStream(nullptr);
            core.setCompiledBlocks(nullptr);
        });
    }

    // The root content in the application's security domain.
    static ScriptPlayer* rootContent(CTPlayer& player);
    static const Nerith::AotAbcDescriptorTable& blocks();
    static const Nerith::AotAbcDescriptor& block();
    ConsoleText console;
};

}  // namespace extension_testing
