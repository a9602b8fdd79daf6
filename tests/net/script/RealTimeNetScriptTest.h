// A fixture for tests of script connections whose threads sleep and wait in
// real time: the system clock replaces the suite's virtual one for the test,
// the player's connection service runs until a condition holds, bounded by
// time, and a status log's events are looked up by code.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "tests/RealTimeWait.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {

class RealTimeNetScriptTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        m_virtualClock = ioskit::installClock(&ioskit::systemClock());
    }
    void TearDown() override {
        ioskit::installClock(m_virtualClock);
        NetScriptTest::TearDown();
    }

    // Runs the player's connection service until `done` holds: passes 10 ms
    // apart, bounded by time. What it waits for is done by the connections'
    // and the test servers' threads.
    static bool serviceUntil(CorePlayer* player, const std::function<bool()>& done) {
        for (RealTimeWait wait(std::chrono::milliseconds(10)); wait.next();) {
            player->serviceNetConnections();
            if (done())
                return true;
        }
        return false;
    }
    // The info of the first status event of `code` the log heard, or undefined.
    static Nerith::TaggedValue heardInfo(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                                         const std::string& code) {
        auto* events = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
        for (uint32_t i = 0; i < events->getLength(); i++) {
            const Nerith::TaggedValue info = get(toplevel, events->getIndexedProperty(i), "info");
            if (textOf(core, get(toplevel, info, "code")) == code)
                return info;
        }
        return Nerith::kUndefinedValue;
    }

private:
    ioskit::Clock* m_virtualClock = nullptr;
};

}  // namespace net_script_testing
