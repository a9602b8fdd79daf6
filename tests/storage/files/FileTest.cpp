// zarvo.filesystem.File as script code sees it: its constructor, nativePath
// and url over folders the test sets, the errors of bad paths, and the
// privileges its checks ask for each kind of File.
#include <functional>
#include <string>
#include <vector>

#include "storage/files/FileObject.h"
#include "tests/storage/files/FileScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace file_script_testing {
namespace {

using PlayerScript::FileClass;

class FileClassTest : public FileScriptTest {
protected:
    static FileClass* fileClass(PlayerToplevel* toplevel) {
        return static_cast<FileClass*>(toplevel->playerClass(Abc::File::kClassId));
    }
};

TEST_F(FileClassTest, TheConstructorTakesAUrlOrANativePath) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const std::string bundle = root + "/bundle";
        const std::string store = root + "/data/Local Store";
        const struct {
            std::string made;
            std::string nativePath;
            std::string url;
        } cases[] = {
            {"app:/Main.swf", bundle + "/Main.swf", "app:/Main.swf"},
            {"app-storage:/a/../../b c", store + "/b c", "app-storage:/b%20c"},
            {"app-storage:/a/../../b", store + "/b", "app-storage:/b"},
            {"/tmp/x/../y", "/tmp/y", "file:///tmp/y"},
            {"/a//b/./c/", "/a/b/c", "file:///a/b/c"},
            {"/", "/", "file:///"},
            {"file:///d/a%20b", "/d/a b", "file:///d/a%20b"},
            {"file://localhost/x", "/x", "file:///x"},
            {"FILE://LocalHost/x?query#part", "/x", "file:///x"},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.made.c_str());
            EXPECT_EQ(read(core, toplevel, file, "nativePath"), c.nativePath) << c.made;
            EXPECT_EQ(read(core, toplevel, file, "url"), c.url) << c.made;
        }
    });
}

TEST_F(FileClassTest, BadPathsRaiseArgumentErrors) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const char* const cases[] = {"relative/path", "",           "http://example.invalid/x",
                                     "file://host/x", "file:x",     "app:x",
                                     "file:"};
        for (const char* made : cases) {
            const Raised error = raised(core, [&] { newFile(core, toplevel, made); });
            EXPECT_EQ(error.name, "ArgumentError") << made;
            EXPECT_EQ(error.id, 2004) << made;
        }
        Nerith::ScriptInstance* file = newFile(core, toplevel, "/tmp");
        const Raised error = raised(core, [&] { set(toplevel, file->toValue(), "url", Nerith::kNullObjectValue); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2007);
    });
}

// Every member that needs a path refuses a File without one, before it asks
// for any privilege.
TEST_F(FileClassTest, AFileWithoutAPathRaises2037) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* empty = newFile(core, toplevel, nullptr);
        for (const char* member : {"nativePath", "url", "size"}) {
            asked.clear();
            const Raised error = raised(core, [&] { get(toplevel, empty->toValue(), member); });
            // IllegalOperationError is named through Error's prototype: the
            // id tells it.
            EXPECT_EQ(error.id, 2037) << member;
            EXPECT_TRUE(asked.empty()) << member;
        }
    });
}

// The write check by the File's flags: each kind asks its privileges in
// order, and application code may not write its own application folder.
TEST_F(FileClassTest, TheWriteCheckAsksThePrivilegeOfTheFilesFolder) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            const char* made;
            // When not 0, the flags then set on it (with its own path).
            uint8_t flags;
            std::vector<std::string> asked;
            const char* refusal;
        } cases[] = {
            {"app:/Main.swf", 0, {"fileWriteResource"}, "fileWriteResource"},
            {"app-storage:/notes", 0, {"fileAppstore"}, nullptr},
            {"/tmp/x", 32, {"fileTemp"}, nullptr},
            {"/tmp/x", 32 | 16, {"fileTemp"}, nullptr},
            {"/tmp/x", 0, {"fileWrite"}, nullptr},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.made);
            if (c.flags != 0)
                reference(file)->setFileInfo(reference(file)->path(), c.flags, 0);
            asked.clear();
            const Raised error = raised(core, [&] { fileClass(toplevel)->_checkUpdateFor(file); });
            EXPECT_EQ(asked, c.asked) << c.made << " " << int(c.flags);
            EXPECT_EQ(error.name, c.refusal != nullptr ? "SecurityError" : "") << c.made;
            if (c.refusal != nullptr) {
                EXPECT_EQ(error.message, c.refusal) << c.made;
            }
        }
    });
}

TEST_F(FileClassTest, FlagsCarryTheFourLowBitsAndTheRedLineMarksTheFolder) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const uint32_t storeLength = uint32_t((root + "/data/Local Store").size());
        const uint32_t bundleLength = uint32_t((root + "/bundle").size());
        const struct {
            const char* made;
            uint32_t flags;
            uint32_t redline;
        } cases[] = {
            {"/tmp/x", 8 | 0x0F, 0},
            {"file:///tmp/x", 8 | 0x0F, 0},
            {"app-storage:/a", 16 | 0x0F, storeLength},
            {"app:/a", 64 | 0x0F, bundleLength},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.made);
            EXPECT_EQ(fileClass(toplevel)->_getFlagsFor(file), c.flags) << c.made;
            EXPECT_EQ(fileClass(toplevel)->_getRedlineFor(file), c.redline) << c.made;
        }
        // Setting a native path drops the storage marks.
        Nerith::ScriptInstance* file = newFile(core, toplevel, "app-storage:/a");
        set(toplevel, file->toValue(), "nativePath", textValue(core, "/tmp/a"));
        EXPECT_EQ(fileClass(toplevel)->_getFlagsFor(file), 8u | 0x0F);
        EXPECT_EQ(fileClass(toplevel)->_getRedlineFor(file), 0u);
    });
}

// A File with a path was set by code and so carries the upload bit: reading
// it asks nothing, also inside the application's folders.
TEST_F(FileClassTest, ReadingAFileWithAPathAsksNoPrivilege) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const char* made : {"/tmp/x", "app:/x", "app-storage:/x"}) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, made);
            asked.clear();
            const Raised error = raised(core, [&] { fileClass(toplevel)->_checkAccessFor(file); });
            EXPECT_EQ(error.name, "") << made;
            EXPECT_TRUE(asked.empty()) << made;
        }
    });
}

TEST_F(FileClassTest, NullReferencesAskFileReadOrRaise2007) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        FileClass* cls = fileClass(toplevel);
        asked.clear();
        EXPECT_EQ(raised(core, [&] { cls->_checkAccessFor(nullptr); }).name, "");
        EXPECT_EQ(asked, std::vector<std::string>{"fileRead"});
        EXPECT_EQ(cls->_getNativePathFor(nullptr), nullptr);
        EXPECT_EQ(cls->_getNativePath(nullptr), nullptr);
        const std::function<void()> nullCalls[] = {
            [&] { cls->_checkPathAccessFor(nullptr); }, [&] { cls->_checkUpdateFor(nullptr); },
            [&] { cls->_getFlagsFor(nullptr); }, [&] { cls->_getRedlineFor(nullptr); }};
        for (const auto& call : nullCalls) {
            const Raised error = raised(core, call);
            EXPECT_EQ(error.name, "TypeError");
            EXPECT_EQ(error.id, 2007);
            EXPECT_NE(error.message.find("fileReference"), std::string::npos) << error.message;
        }
    });
}

// Remote code lacks every file privilege: making a File fails before its
// path is looked at, and the plain read of a null reference is refused.
TEST_F(FileClassTest, CodeWithoutTheFilePrivilegeCannotMakeAFile) {
    withFiles(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised making = raised(core, [&] { newFile(core, toplevel, "not a path"); });
        EXPECT_EQ(making.name, "SecurityError");
        EXPECT_EQ(making.message, "file");
        EXPECT_EQ(asked, std::vector<std::string>{"file"});
        const Raised reading = raised(core, [&] { fileClass(toplevel)->_checkAccessFor(nullptr); });
        EXPECT_EQ(reading.name, "SecurityError");
        EXPECT_EQ(reading.message, "fileRead");
    });
}

// Path arithmetic keeps a File of the storage or application folder inside
// it; plain Files go where their paths lead.
TEST_F(FileClassTest, ResolvingKeepsSandboxedFilesInsideTheirFolder) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::File::kClassId)->toValue();
        const std::string store = root + "/data/Local Store";
        const struct {
            const char* folder;
            const char* path;
            std::string nativePath;
            std::string url;
        } cases[] = {
            {"applicationStorageDirectory", "../x", store, "app-storage:/"},
            {"applicationStorageDirectory", "a/./b//../c d", store + "/a/c d", "app-storage:/a/c%20d"},
            {"applicationStorageDirectory", "/tmp/y", "/tmp/y", "file:///tmp/y"},
            {"applicationStorageDirectory", "app:/x", store + "/app:/x", "app-storage:/app%3A/x"},
            {"applicationDirectory", "../../x", root + "/bundle", "app:/"},
            {"documentsDirectory", "../x", root + "/x", "file://" + root + "/x"},
            {"cacheDirectory", ".", root + "/Library/Caches", "file://" + root + "/Library/Caches"},
        };
        for (const auto& c : cases) {
            const Nerith::TaggedValue folder = get(toplevel, cls, c.folder);
            Nerith::ScriptInstance* file =
                Nerith::scriptObjectOf(call(toplevel, folder, "resolvePath", {textValue(core, c.path)}));
            EXPECT_EQ(read(core, toplevel, file, "nativePath"), c.nativePath) << c.folder << " " << c.path;
            EXPECT_EQ(read(core, toplevel, file, "url"), c.url) << c.folder << " " << c.path;
        }
        const Raised error = raised(core, [&] {
            call(toplevel, get(toplevel, cls, "documentsDirectory"), "resolvePath", {Nerith::kNullObjectValue});
        });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2007);
    });
}

TEST_F(FileClassTest, ParentsStopAtTheTopAndAtTheSandboxedFolder) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::File::kClassId)->toValue();
        const struct {
            Nerith::TaggedValue file;
            std::string parent;
        } cases[] = {
            {newFile(core, toplevel, "/")->toValue(), "null"},
            {newFile(core, toplevel, "/a/b")->toValue(), "/a"},
            {get(toplevel, cls, "applicationStorageDirectory"), "null"},
            {get(toplevel, cls, "applicationDirectory"), "null"},
            {newFile(core, toplevel, "app-storage:/a/b")->toValue(), root + "/data/Local Store/a"},
            {get(toplevel, cls, "documentsDirectory"), root},
        };
        for (const auto& c : cases) {
            const Nerith::TaggedValue parent = get(toplevel, c.file, "parent");
            EXPECT_EQ(Nerith::isNullOrUndefined(parent) ? "null"
                                                         : read(core, toplevel, Nerith::scriptObjectOf(parent),
                                                                "nativePath"),
                      c.parent);
        }
    });
}

TEST_F(FileClassTest, RelativePathsNeedTheSameFolderMarks) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            const char* from;
            const char* to;
            bool useDotDot;
            const char* relative;
        } cases[] = {
            {"/d/a", "/d/a", false, ""},
            {"/d/a", "/d/a/b/c", false, "b/c"},
            {"/d/a", "/d/b", false, "null"},
            {"/d/a", "/d/b", true, "../b"},
            {"/d/a/x", "/d/b/y", true, "../../b/y"},
            {"/mnt/a", "/mnt/b", true, "null"},
            {"/Volumes/a/x", "/Volumes/a/y", true, "../y"},
            {"app-storage:/a", "app-storage:/a/b", false, "b"},
            {"app-storage:/a", "/tmp", true, "null"},
            {"app:/a", "app-storage:/a", true, "null"},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* from = newFile(core, toplevel, c.from);
            const Nerith::TaggedValue relative =
                call(toplevel, from->toValue(), "getRelativePath",
                     {newFile(core, toplevel, c.to)->toValue(), c.useDotDot ? Nerith::kTrueValue : Nerith::kFalseValue});
            EXPECT_EQ(Nerith::isNullOrUndefined(relative) ? "null" : textOf(core, relative), c.relative)
                << c.from << " " << c.to;
        }
    });
}

TEST_F(FileClassTest, TheApplicationsFoldersLieUnderTheStorageRoot) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::File::kClassId)->toValue();
        const struct {
            const char* getter;
            std::string path;
            uint32_t flags;
        } cases[] = {
            {"userDirectory", root, 8 | 0x0F},
            {"documentsDirectory", root + "/Documents", 8 | 0x0F},
            {"desktopDirectory", root + "/Desktop", 8 | 0x0F},
            {"cacheDirectory", root + "/Library/Caches", 8 | 0x0F},
            {"applicationDirectory", root + "/bundle", 64 | 0x0F},
            {"applicationStorageDirectory", root + "/data/Local Store", 16 | 0x0F},
        };
        std::filesystem::remove_all(root + "/data");
        for (const auto& c : cases) {
            Nerith::ScriptInstance* folder = Nerith::scriptObjectOf(get(toplevel, cls, c.getter));
            EXPECT_EQ(read(core, toplevel, folder, "nativePath"), c.path) << c.getter;
            EXPECT_EQ(fileClass(toplevel)->_getFlagsFor(folder), c.flags) << c.getter;
            // Every read makes a new File.
            EXPECT_NE(get(toplevel, cls, c.getter), folder->toValue()) << c.getter;
        }
        // Reading the storage folder made it.
        EXPECT_TRUE(std::filesystem::is_directory(root + "/data/Local Store"));
    });
}

// A clone keeps the marks; canonicalizing through a link out of the storage
// folder drops them.
TEST_F(FileClassTest, ClonesKeepTheMarksAndLinksOutOfTheFolderDropThem) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const std::string store = root + "/data/Local Store";
        std::filesystem::create_directories(root + "/elsewhere");
        std::filesystem::create_directory_symlink(root + "/elsewhere", store + "/out");
        std::filesystem::create_directories(store + "/in");
        std::filesystem::create_directory_symlink(store + "/in", store + "/link");
        Nerith::ScriptInstance* original = newFile(core, toplevel, "app-storage:/a");
        Nerith::ScriptInstance* copy = Nerith::scriptObjectOf(call(toplevel, original->toValue(), "clone"));
        EXPECT_NE(copy, original);
        EXPECT_EQ(read(core, toplevel, copy, "url"), "app-storage:/a");
        EXPECT_EQ(fileClass(toplevel)->_getRedlineFor(copy), fileClass(toplevel)->_getRedlineFor(original));
        const struct {
            const char* made;
            std::string nativePath;
            std::string url;
        } cases[] = {
            {"app-storage:/link", store + "/in", "app-storage:/in"},
            {"app-storage:/out", root + "/elsewhere", "file://" + root + "/elsewhere"},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.made);
            call(toplevel, file->toValue(), "canonicalize");
            EXPECT_EQ(read(core, toplevel, file, "nativePath"), c.nativePath) << c.made;
            EXPECT_EQ(read(core, toplevel, file, "url"), c.url) << c.made;
        }
        Nerith::ScriptInstance* empty = newFile(core, toplevel, nullptr);
        Nerith::ScriptInstance* emptyCopy = Nerith::scriptObjectOf(call(toplevel, empty->toValue(), "clone"));
        EXPECT_NE(emptyCopy, empty);
        EXPECT_EQ(fileClass(toplevel)->_getNativePathFor(emptyCopy), nullptr);
    });
}

// The separator is the slash here, so text files end their lines with a
// line feed alone.
TEST_F(FileClassTest, TheSeparatorIsTheSlashAndLinesEndWithALineFeed) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue cls = toplevel->playerClass(Abc::File::kClassId)->toValue();
        EXPECT_EQ(textOf(core, get(toplevel, cls, "separator")), "/");
        EXPECT_EQ(textOf(core, get(toplevel, cls, "lineEnding")), "\n");
    });
}

}  // namespace
}  // namespace file_script_testing
