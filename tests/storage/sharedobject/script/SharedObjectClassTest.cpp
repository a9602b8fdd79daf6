// zarvo.net.SharedObject as script code sees it: getLocal finds one
// instance per name, data flushed by one player is read by the next, and
// the errors of unbound instances, bad encodings and refused names.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::SharedObjectClass;
using PlayerScript::SharedObjectObject;

class SharedObjectClassTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        char pattern[] = "/tmp/shared-object-class-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        globals.storageRoot = root;
    }
    void TearDown() override {
        std::system(("rm -rf '" + root + "'").c_str());
        PlayerScriptTest::TearDown();
    }

    // body(core, toplevel, cls) as the application's content at app:/Game.swf.
    template <class Body>
    void asGame(Body&& body) {
        withToplevel(Debugger::kAttached, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            CorePlayer* player = core.player();
            SecurityContext* context = player->securityContexts().getApplicationContext(player->gc());
            context->setUrl("app:/Game.swf");
            player->setCurrentSecurityContext(context);
            auto* cls = static_cast<SharedObjectClass*>(toplevel->playerClass(Abc::SharedObject::kClassId));
            body(core, toplevel, cls);
        });
    }

    static SharedObjectObject* getLocal(PlayerAvmCore& core, SharedObjectClass* cls, const char* name) {
        return static_cast<SharedObjectObject*>(cls->getLocal(core.internCString(name), nullptr, false));
    }
    static Nerith::TaggedValue call(PlayerToplevel* toplevel, Nerith::ScriptInstance* object,
                                    const char* name) {
        return Nerith::callPublicMethod(toplevel, object->toValue(), name, 0, nullptr);
    }

    std::vector<uint8_t> fileBytes(const std::string& relative) const {
        std::ifstream in(root + "/" + relative, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& relative) const {
        struct stat info;
        return stat((root + "/" + relative).c_str(), &info) == 0;
    }

    std::string root;
};

TEST_F(SharedObjectClassTest, AFlushedScoreIsReadByTheNextPlayer) {
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        SharedObjectObject* so = getLocal(core, cls, "gam204");
        EXPECT_EQ(getLocal(core, cls, "gam204"), so);
        toplevel->setPublicProperty(so->get_data(), core.internCString("maxscore"),
                                    Nerith::integerValue(1234));
        Nerith::TaggedValue result = Nerith::kUndefinedValue;
        const Raised error = raised(core, [&] { result = call(toplevel, so, "flush"); });
        EXPECT_EQ(error.name, "");
        EXPECT_EQ(text(core.valueToString(result)), "flushed");
    });
    EXPECT_TRUE(exists("Library/Application Support/Local Store/#SharedObjects/Game.swf/gam204.sol"));
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        SharedObjectObject* so = getLocal(core, cls, "gam204");
        const Nerith::TaggedValue score =
            toplevel->getPublicProperty(so->get_data(), core.internCString("maxscore"));
        EXPECT_EQ(core.valueToNumber(score), 1234);
    });
}

TEST_F(SharedObjectClassTest, AScoreObjectOfTheGameIsStoredUnderItsName) {
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        SharedObjectObject* so = getLocal(core, cls, "score");
        toplevel->setPublicProperty(so->get_data(), core.internCString("best"), Nerith::integerValue(8));
        const Raised error = raised(core, [&] { call(toplevel, so, "flush"); });
        EXPECT_EQ(error.name, "");
    });
    EXPECT_TRUE(exists("Library/Application Support/Local Store/#SharedObjects/Game.swf/score.sol"));
}

TEST_F(SharedObjectClassTest, EncodingZeroWritesAmf0NamesAndValues) {
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        SharedObjectObject* so = getLocal(core, cls, "legacy");
        so->set_objectEncoding(0);
        toplevel->setPublicProperty(so->get_data(), core.internCString("n"),
                                    Nerith::stringValue(core.newStringUTF8("v")));
        const Raised error = raised(core, [&] { call(toplevel, so, "flush"); });
        EXPECT_EQ(error.name, "");
    });
    // After the header and the name "legacy": the encoding word 0, then "n"
    // as a u16 string, the string "v" and the state byte.
    const std::vector<uint8_t> tail = {0, 0, 0, 0, 0, 1, 'n', 2, 0, 1, 'v', 0};
    const std::vector<uint8_t> bytes =
        fileBytes("Library/Application Support/Local Store/#SharedObjects/Game.swf/legacy.sol");
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        SharedObjectObject* so = getLocal(core, cls, "legacy");
        EXPECT_EQ(
            text(core.valueToString(toplevel->getPublicProperty(so->get_data(), core.internCString("n")))),
            "v");
    });
}

TEST_F(SharedObjectClassTest, RefusedNamesAndUnboundInstancesRaise) {
    asGame([&](PlayerAvmCore& core, PlayerToplevel* toplevel, SharedObjectClass* cls) {
        for (const char* name : {"a b", "a#b", "a:b"}) {
            const Raised error = raised(core, [&] { getLocal(core, cls, name); });
            EXPECT_EQ(error.id, 2134) << name;
        }
        const Raised nullName = raised(core, [&] { cls->getLocal(nullptr, nullptr, false); });
        EXPECT_EQ(nullName.name, "TypeError");
        EXPECT_EQ(nullName.id, 2007);

        Nerith::ScriptInstance* unbound = cls->constructNoArguments();
        const Raised flush = raised(core, [&] { call(toplevel, unbound, "flush"); });
        EXPECT_EQ(flush.name, "Error");
        EXPECT_EQ(flush.id, 2130);
        const Raised encoding =
            raised(core, [&] { static_cast<SharedObjectObject*>(unbound)->get_objectEncoding(); });
        EXPECT_EQ(encoding.id, 2159);

        SharedObjectObject* so = getLocal(core, cls, "settings");
        const Raised one = raised(core, [&] { so->set_objectEncoding(1); });
        EXPECT_EQ(one.name, "ArgumentError");
        EXPECT_EQ(one.id, 2008);
        EXPECT_EQ(so->get_objectEncoding(), 3u);
    });
}

}  // namespace
}  // namespace player_script_testing
