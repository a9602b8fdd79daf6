// The runtime host's answers about "app:" files: SWF versions, native paths
// and resolved URLs, over an application folder of the test's.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/ApplicationPaths.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/RuntimeHooks.h"
#include "storage/files/FileRoots.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"

namespace {

using Nerith::testing::text;

struct AppSwfFile {
    const char* name;
    std::string bytes;
};

class AppFilesTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/appfolderXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        for (const AppSwfFile& file : files())
            std::ofstream(folder + "/" + file.name, std::ios::binary) << file.bytes;
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        QORRuntime::setStorageRoot("");
        FileRoots::setApplicationDirectory("");
        FileRoots::setApplicationStorageDirectory("");
        for (const AppSwfFile& file : files())
            std::remove((folder + "/" + file.name).c_str());
        rmdir(folder.c_str());
    }

    static std::vector<AppSwfFile> files() {
        return {
            {"v24.swf", std::string("FWS\x18", 4) + "rest"},
            {"v10.swf", std::string("CWS\x0A", 4)},
            {"v23.swf", std::string("ZWS\x17", 4)},
            {"v0.swf", std::string("FWS\0", 4)},
            {"short.swf", "FW"},
            {"other.swf", std::string("XWS\x10", 4)},
        };
    }

    // body(runtime, core, hooks) inside the player's entry.
    template <class Body>
    void withRuntime(Body&& body) {
        QORRuntime* runtime = startRuntime(folder);
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        PlayerEntryGuard guard(runtime->player());
        ASSERT_TRUE(guard.run([&] { body(*runtime, *core, *core->runtimeHooks()); }));
    }

    std::string folder;
};

struct AppSwfCase {
    const char* url;
    bool allowNewer;
    int accepted;
    int32_t apiLevel;  // from 36
};

TEST_F(AppFilesTest, AppSwfVersionsDecideTheApiLevel) {
    const AppSwfCase cases[] = {
        {"app:/v24.swf", false, 0, 36},   {"app:/v24.swf", true, 1, 35},   {"app:/v23.swf", false, 1, 35},
        {"app:/v10.swf", false, 1, 22},   {"app:/v0.swf", false, 1, 35},   {"app:/short.swf", false, 1, 35},
        {"app:/other.swf", false, 1, 35}, {"app:/none.swf", false, 1, 35}, {"APP:/v10.swf", false, 1, 35},
    };
    for (const AppSwfCase& c : cases) {
        withRuntime([&](QORRuntime& runtime, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks&) {
            runtime.setAllowNewerSwf(c.allowNewer);
            int32_t level = 36;
            EXPECT_EQ(runtime.checkAppSwfVersion(core.internCString(c.url), &level), c.accepted) << c.url;
            EXPECT_EQ(level, c.apiLevel) << c.url;
            EXPECT_EQ(runtime.player()->minApiVersion(), c.apiLevel) << c.url;
        });
        QORRuntime::runExitCallback();
    }
}

TEST_F(AppFilesTest, TheVersionIsReadFromTheFilesFourthByte) {
    withRuntime([&](QORRuntime& runtime, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks&) {
        int32_t version = 0;
        EXPECT_EQ(runtime.readAppSwfVersion(core.internCString("app:/v24.swf"), &version), 1);
        EXPECT_EQ(version, 24);
        EXPECT_EQ(runtime.readAppSwfVersion(core.internCString("app:/v0.swf"), &version), 0);
        EXPECT_EQ(runtime.readAppSwfVersion(core.internCString("app:/short.swf"), &version), 0);
        EXPECT_EQ(runtime.readAppSwfVersion(core.internCString("file:///v24.swf"), &version), 0);
    });
}

TEST_F(AppFilesTest, ApplicationUrlsResolveAndMapToNativePaths) {
    withRuntime([&](QORRuntime&, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks& hooks) {
        auto resolve = [&](const char* relative, const char* base) {
            Nerith::String* url = hooks.resolveAppUrl(core.internCString(relative), core.internCString(base));
            return url != nullptr ? text(url) : std::string("(null)");
        };
        EXPECT_EQ(resolve("b/c.swf", "app:/a/main.swf"), "app:/a/b/c.swf");
        EXPECT_EQ(resolve("/c.swf", "app:/a/main.swf"), "app:/c.swf");
        EXPECT_EQ(resolve("../c.swf", "App:/a/main.swf"), "app:/c.swf");
        EXPECT_EQ(resolve("c.swf?x=1&y=a:b", "app:/a/main.swf"), "(null)");
        EXPECT_EQ(resolve("c.swf?x=1", "app:/a/main.swf"), "app:/a/c.swf?x=1");
        EXPECT_EQ(resolve("x:c.swf", "app:/a/main.swf"), "(null)");
        EXPECT_EQ(resolve("c.swf", "http://host/a/main.swf"), "(null)");
        // No storage folder is set: the File refuses the URL.
        EXPECT_EQ(resolve("c.txt", "app-storage:/a.txt"), "(null)");

        Nerith::String* path = hooks.urlToNativePath(core.internCString("app:/a/b.swf"));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(text(path), folder + "/a/b.swf");
        EXPECT_EQ(hooks.urlToNativePath(core.internCString("http://host/b.swf")), nullptr);
    });
}

TEST_F(AppFilesTest, TheStorageRootGivesTheSupportFolderAndTheLocalStoreOfAppStorageUrls) {
    QORRuntime::setStorageRoot(folder + "/home");
    withRuntime([&](QORRuntime&, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks& hooks) {
        const std::string support = folder + "/home/Library/Application Support";
        EXPECT_EQ(text(applicationSupportPath(&core)), support);
        const std::string store = support + "/" + CTAppDescriptor::activeDescriptor().appID() + "/Local Store";
        EXPECT_EQ(text(applicationFolderPath(&core)), folder);
        Nerith::String* path = hooks.urlToNativePath(core.internCString("app-storage:/prefs/a.txt"));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(text(path), store + "/prefs/a.txt");
        EXPECT_EQ(text(hooks.resolveAppUrl(core.internCString("b.txt"), core.internCString("app-storage:/p/a.txt"))),
                  "app-storage:/p/b.txt");
        EXPECT_EQ(text(hooks.applicationStorageRoot()), store);
        EXPECT_EQ(text(hooks.runtimeStorageDirectory()), support + "/Korva/QOR");
    });
}

TEST_F(AppFilesTest, WithoutAStorageRootThereIsNoSupportFolderAndNoIdentity) {
    withRuntime([&](QORRuntime&, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks& hooks) {
        EXPECT_EQ(applicationSupportPath(&core), nullptr);
        EXPECT_EQ(text(applicationFolderPath(&core)), folder);
        EXPECT_EQ(hooks.urlToNativePath(core.internCString("app-storage:/a.txt")), nullptr);
        EXPECT_EQ(hooks.runtimeStorageDirectory(), nullptr);
        const Nerith::testing::Raised missing =
            Nerith::testing::raised(core, [&] { hooks.applicationStorageRoot(); });
        EXPECT_EQ(missing.name, "TypeError");
        EXPECT_EQ(missing.id, 2007);
        EXPECT_EQ(applicationIdentityText(&core, core.internCString(""), core.internCString("pub")), nullptr);
        core.setApplicationId(core.internCString("com.example.game"));
        core.setPublisherId(core.internCString("pub"));
        EXPECT_EQ(hooks.applicationIdentity(), nullptr);
    });
}

TEST_F(AppFilesTest, TheRuntimeMakesFilesAndInvokeEvents) {
    withRuntime([&](QORRuntime& runtime, PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks&) {
        PlayerScript::PlayerToplevel* toplevel = runtime.toplevel();
        auto property = [&](Nerith::ScriptInstance* object, const char* name) {
            return toplevel->getPublicProperty(object->toValue(), core.internCString(name));
        };
        Nerith::ScriptInstance* directory = runtime.newFile(core.internCString((folder + "/docs").c_str()));
        EXPECT_EQ(text(core.stringOrNullOf(property(directory, "nativePath"))), folder + "/docs");
        Nerith::ScriptInstance* event = runtime.newInvokeEvent(
            core.internCString("invoke"), false, true, directory, nullptr, core.internCString("login"));
        EXPECT_EQ(text(core.stringOrNullOf(property(event, "type"))), "invoke");
        EXPECT_EQ(property(event, "cancelable"), Nerith::kTrueValue);
        EXPECT_EQ(property(event, "currentDirectory"), directory->toValue());
        EXPECT_EQ(text(core.stringOrNullOf(property(event, "reason"))), "login");
    });
}

}  // namespace
