#include "player/runtime/QORRuntime.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "net/LoopbackTcpSocket.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/UserDefaults.h"
#include "player/PlayerEntryGuard.h"
#include "player/debugger/DebuggerConnection.h"
#include "player/debugger/DebuggerIncomingPort.h"
#include "player/debugger/DebuggerMessage.h"
#include "player/debugger/DebuggerSettings.h"
#include "player/debugger/DebuggerSocketEventQueue.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "tests/RealTimeWait.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace {

using runtime_testing::RuntimeTest;

class QORRuntimeStartTest : public RuntimeTest {};

TEST_F(QORRuntimeStartTest, StartMakesThePlatformGlobalsThePlayerAndItsScriptCore) {
    QORRuntime* runtime = startRuntime();
    ASSERT_TRUE(QORRuntime::isStarted());
    SWFPlayer* globals = runtime->platformGlobals();
    ASSERT_NE(globals, nullptr);
    CTPlayer* player = globals->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(runtime->player(), player);
    EXPECT_EQ(player->avmCore(), runtime->avmCore());
    EXPECT_NE(runtime->toplevel(), nullptr);
    EXPECT_EQ(player->runtimeHost(), runtime);
    EXPECT_EQ(runtime->maxSwfVersion(), 23);
    EXPECT_STREQ(QORRuntime::contentPath(), "/bundle/Main.swf");
    // A second instance call with another flag answers the same object,
    // which keeps the first flag.
    EXPECT_EQ(SWFPlayer::instance(true, runtime->gc()), globals);
    EXPECT_FALSE(globals->getCoreGlobals()->debuggerEnabled);
}

TEST_F(QORRuntimeStartTest, BothExitEntriesHandTheCodeToTheDelegateAndCancellingTakesNone) {
    QORRuntime* runtime = QORRuntime::instance();
    std::vector<int32_t> exitCodes;
    int cancels = 0;
    runtime->setExitHooks({nullptr, [&](int32_t code) { exitCodes.push_back(code); }, [&] { cancels++; }});
    Runtime& host = *runtime;
    host.exit(3);
    host.exitAlt(4);
    host.cancelSystemExit();
    EXPECT_EQ(exitCodes, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(cancels, 1);
    runtime->setExitHooks({});
}

TEST_F(QORRuntimeStartTest, TheLanguageListIsKeptUntilTheRuntimeHostEnds) {
    startRuntime();
    ioskit::UserDefaults::standard().setObject("AppleLanguages", ioskit::PropertyListValue::strings({"fr"}));
    forgetPreferredLanguages();
    EXPECT_EQ(getPreferredLanguages(), "fr");
    ioskit::UserDefaults::standard().setObject("AppleLanguages", ioskit::PropertyListValue::strings({"ja"}));
    EXPECT_EQ(getPreferredLanguages(), "fr") << "kept";
    QORRuntime::runExitCallback();
    EXPECT_EQ(getPreferredLanguages(), "ja") << "computed again";
    ioskit::UserDefaults::standard().removeObject("AppleLanguages");
    forgetPreferredLanguages();
}

TEST_F(QORRuntimeStartTest, TheExitCallbackTearsEverythingDownAndALaterStartWorks) {
    startRuntime();
    QORRuntime::runExitCallback();
    EXPECT_FALSE(QORRuntime::isStarted());
    EXPECT_EQ(SWFPlayer::existing(), nullptr);
    EXPECT_EQ(QORRuntime::contentPath(), nullptr);

    QORRuntime* again = startRuntime();
    ASSERT_NE(again->player(), nullptr);
    EXPECT_NE(again->avmCore(), nullptr);
    EXPECT_TRUE(QORRuntime::isStarted());
}

// A process that exits with the runtime still up (the application's exit,
// or a runner that never tore it down) tears it down from the exit handler,
// after the statics made since the handler's registration are gone.
TEST_F(QORRuntimeStartTest, ExitingWithTheRuntimeRunningEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CTPlayer* player = startRuntime()->player();
            player->rootPlayer()->setFrameRate(24);
            player->rootPlayer()->becomePlayable();
            runFor(200);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QORRuntimeStartTest, RuntimeInfoMakesTheNativeApplicationWithTheRuntimesVersion) {
    QORRuntime* runtime = startRuntime();
    PlayerScript::PlayerAvmCore* core = runtime->avmCore();
    PlayerEntryGuard guard(runtime->player());
    ASSERT_TRUE(guard.run([&] {
        runtime->setRuntimeInfo(runtime->toplevel());
        auto* application = static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject());
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(Nerith::testing::text(application->runtimeVersion()), "4.0.0.1619");
        EXPECT_EQ(application->runtimeVersionNumber(), 1619);
        EXPECT_FALSE(core->nativeApplicationFlag());
    }));
}

// A debugger-mode start finishes, with the debugger's address prepared
// from the settings store and the host given at launch.
TEST_F(QORRuntimeStartTest, ADebuggerModeStartPreparesTheDebuggerAddress) {
    const struct {
        const char16_t* host;
        bool localhost;
        const char* machine;
    } cases[] = {{nullptr, true, ""}, {u"192.0.2.7", false, "192.0.2.7"}};
    for (const auto& c : cases) {
        QORRuntime* runtime = QORRuntime::instance();
        runtime->start(u"/bundle", u"/bundle/Main.swf", true, false, c.host);
        ASSERT_TRUE(QORRuntime::isStarted());
        EXPECT_TRUE(runtime->platformGlobals()->getCoreGlobals()->debuggerEnabled);
        const DebuggerSettings& options = runtime->debuggerOptions();
        EXPECT_EQ(options.debuggerLocalhost, c.localhost);
        EXPECT_EQ(options.debuggerMachine, c.machine);
        EXPECT_EQ(options.debuggerPort, 7935) << "the store's default";
        EXPECT_FALSE(options.debuggerListenForConnection) << "the descriptor names no incoming port";
        QORRuntime::runExitCallback();
    }
}

// In debugger mode a descriptor that names an incoming port waits for the
// debugger there, on 127.0.0.1: the first peer to connect is the
// connection and its frames arrive. Without the port nothing listens.
TEST_F(QORRuntimeStartTest, TheDescriptorsIncomingDebugPortTakesTheDebuggerThatConnects) {
    char pattern[] = "/tmp/debug-port-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = std::string(pattern) + "/TestApp.app";
    std::filesystem::create_directories(bundle);
    // A port nothing uses now.
    const int probe = LoopbackTcpSocket::listen(0);
    const int32_t port = LoopbackTcpSocket::localPort(probe);
    LoopbackTcpSocket::close(probe);
    for (const int32_t descriptorPort : {-1, port}) {
        SCOPED_TRACE(descriptorPort);
        std::ofstream(bundle + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << (descriptorPort != -1
                    ? "<key>incomingDebugPort</key><integer>" + std::to_string(descriptorPort) + "</integer>"
                    : std::string())
            << "\n</dict>\n</plist>\n";
        ioskit::Bundle::setMainBundlePath(bundle);
        CTAppDescriptor::resetForTesting();
        QORRuntime* runtime = QORRuntime::instance();
        runtime->start(u"/bundle", u"/bundle/Main.swf", true, false, nullptr);
        ASSERT_TRUE(QORRuntime::isStarted());
        if (descriptorPort == -1) {
            EXPECT_EQ(runtime->incomingDebugPort(), nullptr);
            QORRuntime::runExitCallback();
            continue;
        }
        ASSERT_NE(runtime->incomingDebugPort(), nullptr);
        EXPECT_EQ(runtime->incomingDebugPort()->connection().listeningPort(), port);
        const int peer = LoopbackTcpSocket::connect("127.0.0.1", port);
        ASSERT_GE(peer, 0);
        const uint8_t frame[] = {1, 0, 0, 0, 20, 0, 0, 0, 7};
        ASSERT_EQ(LoopbackTcpSocket::send(peer, frame, int32_t(sizeof frame)), int32_t(sizeof frame));
        std::vector<int> kinds;
        DebuggerSocketEventQueue& events = runtime->incomingDebugPort()->events();
        for (RealTimeWait wait; wait.next() && kinds.size() < 2;) {
            while (DebuggerMessage* event = events.pop()) {
                kinds.push_back(event->kind);
                delete event;
            }
        }
        EXPECT_EQ(kinds, (std::vector<int>{DebuggerMessage::kConnect, DebuggerMessage::kMessage}));
        LoopbackTcpSocket::close(peer);
        QORRuntime::runExitCallback();
    }
    CTAppDescriptor::resetForTesting();
    std::filesystem::remove_all(pattern);
}

// The display name is the descriptor's "name" as text; null until the
// application object has a descriptor.
TEST_F(QORRuntimeStartTest, TheDisplayNameIsTheDescriptorsName) {
    QORRuntime* runtime = startRuntime();
    CTPlayer* player = runtime->player();
    PlayerEntryGuard guard(player);
    ASSERT_TRUE(guard.run([&] {
        EXPECT_EQ(player->applicationDisplayName(), nullptr) << "no application object";
        runtime->setRuntimeInfo(runtime->toplevel());
        EXPECT_EQ(player->applicationDisplayName(), nullptr) << "no descriptor";
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        Nerith::ClassClosure* xmlClass =
            runtime->toplevel()->builtinClass(Nerith::CoreLibraryAbc::XML::kClassId);
        Nerith::TaggedValue argv[] = {xmlClass->toValue(),
                                      Nerith::stringValue(core->internCString(
                                          "<application><name>Tiles &amp; Co</name></application>"))};
        runtime->setApplicationDescriptorXML(Nerith::scriptObjectOf(xmlClass->construct(1, argv)));
        EXPECT_EQ(Nerith::testing::text(player->applicationDisplayName()), "Tiles & Co");
    }));
}

TEST_F(QORRuntimeStartTest, TheDisplayLinkStepsTheRootOnTheVirtualClock) {
    CTPlayer* player = startRuntime()->player();
    ScriptPlayer* root = player->rootPlayer();
    root->setFrameRate(24);
    root->becomePlayable();
    ASSERT_TRUE(player->isStarted());
    runFor(1000);
    EXPECT_EQ(player->framesAdvanced(), 24);
}

}  // namespace
