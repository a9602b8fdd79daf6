// zarvo.filesystem.File as script code sees it: its constructor, nativePath
// and url over folders the test sets, and the errors of bad paths.
#include <string>

#include "PlayerLibraryConstants.h"
#include "storage/files/FileRoots.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

class FileClassTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        FileRoots::setApplicationDirectory("/bundle");
        FileRoots::setApplicationStorageDirectory("/data/Local Store");
    }
    void TearDown() override {
        FileRoots::setApplicationDirectory("");
        FileRoots::setApplicationStorageDirectory("");
        PlayerScriptTest::TearDown();
    }

    // new File(path) (no argument for null).
    static Nerith::ScriptInstance* newFile(PlayerToplevel* toplevel, const char* path) {
        Nerith::ClassClosure* cls = toplevel->playerClass(Abc::File::kClassId);
        Nerith::TaggedValue argv[] = {
            cls->toValue(), path != nullptr ? Nerith::stringValue(toplevel->core()->internCString(path))
                                            : Nerith::kNullObjectValue};
        return Nerith::scriptObjectOf(cls->construct(path != nullptr ? 1 : 0, argv));
    }
    static std::string read(PlayerToplevel* toplevel, Nerith::ScriptInstance* file, const char* name) {
        const Nerith::TaggedValue value =
            toplevel->getPublicProperty(file->toValue(), toplevel->core()->internCString(name));
        return Nerith::isNullOrUndefined(value) ? "null" : text(toplevel->core()->valueToString(value));
    }
};

TEST_F(FileClassTest, TheConstructorTakesAUrlOrANativePath) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore&, PlayerToplevel* toplevel) {
        const struct {
            const char* made;
            const char* nativePath;
            const char* url;
        } cases[] = {
            {"app:/Main.swf", "/bundle/Main.swf", "app:/Main.swf"},
            {"app-storage:/a/../../b c", "/data/Local Store/b c", "app-storage:/b%20c"},
            {"/tmp/x/../y", "/tmp/y", "file:///tmp/y"},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(toplevel, c.made);
            EXPECT_EQ(read(toplevel, file, "nativePath"), c.nativePath) << c.made;
            EXPECT_EQ(read(toplevel, file, "url"), c.url) << c.made;
        }
        Nerith::ScriptInstance* empty = newFile(toplevel, nullptr);
        EXPECT_EQ(read(toplevel, empty, "nativePath"), "null");
        EXPECT_EQ(read(toplevel, empty, "url"), "null");
    });
}

TEST_F(FileClassTest, BadPathsRaiseArgumentErrors) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            const char* made;
            int32_t id;
        } cases[] = {{"relative/path", 2004}, {"http://example.invalid/x", 2004}};
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] { newFile(toplevel, c.made); });
            EXPECT_EQ(error.name, "ArgumentError") << c.made;
            EXPECT_EQ(error.id, c.id) << c.made;
        }
        Nerith::ScriptInstance* file = newFile(toplevel, "/tmp");
        const Raised error = raised(core, [&] {
            toplevel->setPublicProperty(file->toValue(), core.internCString("url"), Nerith::kNullObjectValue);
        });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2007);
    });
}

// The separator is the slash here, so text files end their lines with a
// line feed alone.
TEST_F(FileClassTest, TheSeparatorIsTheSlashAndLinesEndWithALineFeed) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::File::kClassId)->toValue();
        EXPECT_EQ(text(core.valueToString(toplevel->getPublicProperty(cls, core.internCString("separator")))), "/");
        EXPECT_EQ(text(core.valueToString(toplevel->getPublicProperty(cls, core.internCString("lineEnding")))), "\n");
    });
}

}  // namespace
}  // namespace player_script_testing
