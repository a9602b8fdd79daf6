// Scaffolding for tests of what the file classes report by events: code of
// SWF 10 content, running in a user action, with the network tests'
// listener block loaded, logs of the events of a target, and idle passes of
// the player until a worker's result has arrived.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/RealTimeWait.h"
#include "tests/storage/files/FileScriptTestSupport.h"

namespace file_script_testing {

namespace LogBlock = NetTests::Loads;
namespace LogGlobals = LogBlock::Script_NetLoadTest::Global::Name;
const Nerith::AotAbcDescriptor* const kTransferLogBlocks[] = {&LogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kTransferLogBlockTable{kTransferLogBlocks, 1};

class FileEventTest : public FileScriptTest {
protected:
    // body(player, core, toplevel, loaded): code of SWF 10 content of
    // `sandbox` (the listeners' block loaded), running in a user action.
    template <class Body>
    void withEvents(int32_t sandbox, Body&& body) {
        withLoadedContent(sandbox, kTransferLogBlockTable, LogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                              loaded.toplevel->getCurrentSecurityContext()->setSwfVersion(10);
                              player.setUserEventActive(true);
                              body(player, core, loaded.toplevel, loaded);
                          });
    }
    // The same as remote content loaded from `movie`.
    template <class Body>
    void withRemoteEvents(const char* movie, Body&& body) {
        auto content = [movie](CTPlayer& player) {
            UrlResolution url;
            EXPECT_TRUE(url.set(movie));
            ScriptPlayer* made = ScriptPlayer::create(&player);
            made->setSecurityContext(player.securityContexts().getContext(
                player.gc(), url, 10, true, SecurityContextTable::kDefaultHint, made));
            return made;
        };
        withLoadedContentOf(content, kTransferLogBlockTable, LogBlock::aotAbcDescriptor,
                            [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                                player.setUserEventActive(true);
                                body(player, core, loaded.toplevel, loaded);
                            });
    }

    // A log of the transfer events on `target`.
    static Nerith::ScriptInstance* eventLog(PlayerAvmCore& core, ContentBlock& loaded,
                                            Nerith::ScriptInstance* target) {
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        for (const char* type :
             {"open", "progress", "complete", "ioError", "select", "cancel", "directoryListing"})
            call(loaded.toplevel, log->toValue(), "listenFor", {target->toValue(), textValue(core, type)});
        return log;
    }
    static std::string logged(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                              const char* which) {
        return textOf(core, get(toplevel, log->toValue(), which));
    }
    // Idle passes until the log has grown past `before` and ends in
    // "complete", "directoryListing" or "ioError" (bounded: the workers run
    // on their own threads).
    static std::string idleUntilEnded(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                      Nerith::ScriptInstance* log, const std::string& before = "") {
        std::string types;
        for (RealTimeWait wait(std::chrono::microseconds(200)); wait.next();) {
            player.idle(0);
            types = logged(core, toplevel, log, "types");
            if (types != before && (types.ends_with("complete") || types.ends_with("ioError") ||
                                    types.ends_with("directoryListing")))
                break;
        }
        return types;
    }
};

}  // namespace file_script_testing
