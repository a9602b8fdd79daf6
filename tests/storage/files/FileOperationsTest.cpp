// What a File does to the file system as content code sees it: the tests of
// what is there, deleting, copying, moving and listing at once (raising) and
// on the player's file job worker (reporting by events at an idle pass).
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/storage/files/FileEventTestSupport.h"

namespace file_script_testing {
namespace {

class FileOperationsTest : public FileEventTest {
protected:
    void SetUp() override {
        FileEventTest::SetUp();
        makeTree();
    }
    // /a/b/c/deep.txt, /a/top.txt and /plain.txt, made anew.
    void makeTree() {
        for (const char* item : {"/a", "/plain.txt", "/one.txt", "/two.txt"})
            std::filesystem::remove_all(root + item);
        std::filesystem::create_directories(root + "/a/b/c");
        std::ofstream(root + "/a/b/c/deep.txt") << "deep";
        std::ofstream(root + "/a/top.txt") << "top";
        std::ofstream(root + "/plain.txt") << "plain";
    }
    // The sorted names a listing's Files give for `member` ("name", "url").
    static std::string listed(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue files,
                              const char* member) {
        std::vector<std::string> names;
        const uint32_t count = uint32_t(core.valueToNumber(get(toplevel, files, "length")));
        for (uint32_t i = 0; i < count; i++) {
            const Nerith::TaggedValue file =
                toplevel->getPublicProperty(files, core.internStringUTF8(std::to_string(i).c_str()));
            names.push_back(textOf(core, get(toplevel, file, member)));
        }
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : ",") + name;
        return joined;
    }
};

// Each operation at once and as a job: the same refusals, raised or as the
// "ioError" event, and the same outcome.
TEST_F(FileOperationsTest, OperationsAtOnceAndAsJobsAgree) {
    const struct {
        const char* what;
        const char* member;
        const char* source;
        const char* destination;
        bool option;
        int32_t id;
        const char* gone;
        const char* made;
    } cases[] = {
        {"onto a folder holding it", "copyTo", "/a/b/c", "/a", false, 3014, nullptr, nullptr},
        {"onto itself", "moveTo", "/a/b", "/a/b", true, 3014, nullptr, nullptr},
        {"into its own sub-folder", "copyTo", "/a", "/a/b/copy", false, -1, nullptr,
         "/a/b/copy/b/c/deep.txt"},
        {"onto an existing item", "copyTo", "/plain.txt", "/a/top.txt", false, 3012, nullptr, nullptr},
        {"overwriting it", "moveTo", "/plain.txt", "/a/top.txt", true, -1, "/plain.txt", "/a/top.txt"},
        {"a missing file", "deleteFile", "/none", nullptr, false, 3003, nullptr, nullptr},
        {"a full folder", "deleteDirectory", "/a", nullptr, false, 3010, nullptr, nullptr},
        {"its tree", "deleteDirectory", "/a", nullptr, true, -1, "/a", nullptr},
        {"a folder to the trash", "moveToTrash", "/a", nullptr, false, -1, "/a", nullptr},
    };
    // One player serves every case of a mode: a case's files are its own and
    // a refusal leaves nothing behind, while a player start is the test's
    // main cost under the collector's stress mode.
    for (const bool async : {false, true}) {
        withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     ContentBlock& loaded) {
            for (const auto& c : cases) {
                makeTree();
                Nerith::ScriptInstance* file = newFile(core, toplevel, (root + c.source).c_str());
                Nerith::ScriptInstance* log = eventLog(core, loaded, file);
                const std::string member = std::string(c.member) + (async ? "Async" : "");
                const Raised error = raised(core, [&] {
                    if (c.destination != nullptr) {
                        Nerith::ScriptInstance* to = newFile(core, toplevel, (root + c.destination).c_str());
                        call(toplevel, file->toValue(), member.c_str(),
                             {to->toValue(), Nerith::booleanValue(c.option)});
                    } else if (member.starts_with("deleteDirectory")) {
                        call(toplevel, file->toValue(), member.c_str(), {Nerith::booleanValue(c.option)});
                    } else {
                        call(toplevel, file->toValue(), member.c_str());
                    }
                });
                if (!async) {
                    EXPECT_EQ(error.id, c.id) << c.what;
                } else {
                    EXPECT_EQ(error.id, -1) << c.what;
                    const std::string events = idleUntilEnded(player, core, toplevel, log);
                    EXPECT_EQ(events, c.id == -1 ? "complete" : "ioError") << c.what;
                    if (c.id != -1) {
                        EXPECT_NE(
                            logged(core, toplevel, log, "texts").find("errorID=" + std::to_string(c.id)),
                            std::string::npos)
                            << c.what;
                    }
                }
                if (c.gone != nullptr) {
                    EXPECT_FALSE(std::filesystem::exists(root + c.gone)) << c.what;
                }
                if (c.made != nullptr) {
                    EXPECT_TRUE(std::filesystem::exists(root + c.made)) << c.what;
                }
            }
        });
    }
}

// A job at a time per File: a second one before the first's event is
// refused, and after it accepted; a cancelled job reports nothing.
TEST_F(FileOperationsTest, OneJobAtATimeAndCancelSilencesIt) {
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/plain.txt").c_str());
        Nerith::ScriptInstance* log = eventLog(core, loaded, file);
        auto copyTo = [&](const char* name) {
            Nerith::ScriptInstance* to = newFile(core, toplevel, (root + name).c_str());
            return raised(core, [&] { call(toplevel, file->toValue(), "copyToAsync", {to->toValue()}); });
        };
        EXPECT_EQ(copyTo("/one.txt").id, -1);
        EXPECT_EQ(copyTo("/two.txt").id, 2037);
        EXPECT_EQ(idleUntilEnded(player, core, toplevel, log), "complete");
        EXPECT_EQ(copyTo("/two.txt").id, -1);
        EXPECT_EQ(idleUntilEnded(player, core, toplevel, log, "complete"), "complete,complete");
        EXPECT_TRUE(std::filesystem::exists(root + "/two.txt"));

        Nerith::ScriptInstance* doomed = newFile(core, toplevel, (root + "/one.txt").c_str());
        Nerith::ScriptInstance* doomedLog = eventLog(core, loaded, doomed);
        call(toplevel, doomed->toValue(), "deleteFileAsync");
        call(toplevel, doomed->toValue(), "cancel");
        // The next job of the same File is accepted at once, and only its
        // event arrives. The cancelled delete may or may not have reached the
        // file before it was cancelled, so the listing finds the file (an
        // empty listing) or nothing (an I/O error); the delete's "complete"
        // never comes.
        call(toplevel, doomed->toValue(), "getDirectoryListingAsync");
        const std::string events = idleUntilEnded(player, core, toplevel, doomedLog);
        EXPECT_TRUE(events == "directoryListing" || events == "ioError") << events;
    });
}

// Listings: Files of the folder's marks (a storage folder's keep their
// app-storage: URLs); a file is refused at once (3007) but lists nothing as
// a job; a missing path is 3003 both ways.
TEST_F(FileOperationsTest, ListingsKeepTheFoldersMarks) {
    std::filesystem::create_directories(root + "/data/Local Store/saves");
    std::ofstream(root + "/data/Local Store/score.txt") << "1";
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        const Nerith::TaggedValue storage = get(
            toplevel, toplevel->playerClass(Abc::File::kClassId)->toValue(), "applicationStorageDirectory");
        const char* expected = "app-storage:/saves,app-storage:/score.txt";
        EXPECT_EQ(listed(core, toplevel, call(toplevel, storage, "getDirectoryListing"), "url"), expected);
        Nerith::ScriptInstance* log = eventLog(core, loaded, Nerith::scriptObjectOf(storage));
        call(toplevel, storage, "getDirectoryListingAsync");
        EXPECT_EQ(idleUntilEnded(player, core, toplevel, log), "directoryListing");
        const Nerith::TaggedValue event =
            toplevel->getPublicProperty(get(toplevel, log->toValue(), "events"), core.internStringUTF8("0"));
        EXPECT_EQ(listed(core, toplevel, get(toplevel, event, "files"), "url"), expected);

        const struct {
            const char* path;
            int32_t id;
            const char* async;
        } cases[] = {
            {"/plain.txt", 3007, "directoryListing"},
            {"/none", 3003, "ioError"},
            {"/a", -1, "directoryListing"},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, (root + c.path).c_str());
            Nerith::TaggedValue files = Nerith::kNullObjectValue;
            EXPECT_EQ(
                raised(core, [&] { files = call(toplevel, file->toValue(), "getDirectoryListing"); }).id,
                c.id)
                << c.path;
            if (c.id == -1) {
                EXPECT_EQ(listed(core, toplevel, files, "name"), "b,top.txt");
            }
            Nerith::ScriptInstance* fileLog = eventLog(core, loaded, file);
            call(toplevel, file->toValue(), "getDirectoryListingAsync");
            EXPECT_EQ(idleUntilEnded(player, core, toplevel, fileLog), c.async) << c.path;
        }
    });
}

// Deleting a tree removes a link in it, never what the link names.
TEST_F(FileOperationsTest, ALinkInADeletedTreeGoesItsTargetStays) {
    std::filesystem::create_directories(root + "/kept");
    std::ofstream(root + "/kept/target.txt") << "kept";
    ASSERT_EQ(symlink((root + "/kept").c_str(), (root + "/a/b/folderLink").c_str()), 0);
    ASSERT_EQ(symlink((root + "/kept/target.txt").c_str(), (root + "/a/fileLink").c_str()), 0);
    withEvents(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        Nerith::ScriptInstance* link = newFile(core, toplevel, (root + "/a/fileLink").c_str());
        EXPECT_TRUE(get(toplevel, link->toValue(), "isSymbolicLink") == Nerith::kTrueValue);
        Nerith::ScriptInstance* tree = newFile(core, toplevel, (root + "/a").c_str());
        EXPECT_TRUE(get(toplevel, tree->toValue(), "isDirectory") == Nerith::kTrueValue);
        call(toplevel, tree->toValue(), "deleteDirectory", {Nerith::kTrueValue});
        EXPECT_TRUE(get(toplevel, tree->toValue(), "exists") == Nerith::kFalseValue);
    });
    EXPECT_TRUE(std::filesystem::exists(root + "/kept/target.txt"));
}

// No dialogs: each browse member reports "ioError" 3230 at once and raises
// nothing; temporary items are plain files of the system's folder.
TEST_F(FileOperationsTest, BrowsesReport3230AndTemporaryItemsAreMade) {
    withEvents(kApplication, [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, root.c_str());
        Nerith::ScriptInstance* log = eventLog(core, loaded, file);
        for (const char* member :
             {"browseForOpen", "browseForOpenMultiple", "browseForSave", "browseForDirectory"}) {
            EXPECT_EQ(
                raised(core, [&] { call(toplevel, file->toValue(), member, {textValue(core, "Pick")}); }).id,
                -1)
                << member;
        }
        EXPECT_EQ(logged(core, toplevel, log, "types"), "ioError,ioError,ioError,ioError");
        EXPECT_NE(logged(core, toplevel, log, "texts").find("errorID=3230"), std::string::npos);
        const Nerith::TaggedValue files = toplevel->playerClass(Abc::File::kClassId)->toValue();
        for (const char* member : {"createTempFile", "createTempDirectory"}) {
            Nerith::TaggedValue made = Nerith::kNullObjectValue;
            const Raised making = raised(core, [&] { made = call(toplevel, files, member); });
            ASSERT_EQ(making.id, -1) << member << " " << making.name << " " << making.message;
            const std::string url = textOf(core, get(toplevel, made, "url"));
            EXPECT_TRUE(url.starts_with("file:///")) << url;
            EXPECT_TRUE(get(toplevel, made, "exists") == Nerith::kTrueValue) << member;
            call(toplevel, made, "moveToTrash");
        }
        EXPECT_EQ(listed(core, toplevel, call(toplevel, files, "getRootDirectories"), "nativePath"), "/");
    });
}

}  // namespace
}  // namespace file_script_testing

namespace file_script_testing {
namespace {

// What the phone keeps about an item: the backup mark is kept before the
// item exists and applied when createDirectory makes it (where the file
// system keeps marks); nothing is downloaded, nothing has an icon, and no
// other application opens a file.
TEST_F(FileOperationsTest, MarksIconsAndOtherApplications) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* folder = newFile(core, toplevel, (root + "/marked").c_str());
        set(toplevel, folder->toValue(), "preventBackup", Nerith::kTrueValue);
        EXPECT_EQ(get(toplevel, folder->toValue(), "preventBackup"), Nerith::kTrueValue);
        call(toplevel, folder->toValue(), "createDirectory");
        const bool systemKeepsMarks =
            setxattr(root.c_str(), "user.tilerunner.probe", "1", 1, 0) == 0;
        EXPECT_EQ(get(toplevel, folder->toValue(), "preventBackup") == Nerith::kTrueValue, systemKeepsMarks);
        if (systemKeepsMarks) {
            set(toplevel, folder->toValue(), "preventBackup", Nerith::kFalseValue);
            EXPECT_EQ(get(toplevel, folder->toValue(), "preventBackup"), Nerith::kFalseValue);
        }

        Nerith::ScriptInstance* plain = newFile(core, toplevel, (root + "/plain.txt").c_str());
        EXPECT_EQ(get(toplevel, plain->toValue(), "downloaded"), Nerith::kFalseValue);
        set(toplevel, plain->toValue(), "downloaded", Nerith::kTrueValue);
        EXPECT_EQ(get(toplevel, plain->toValue(), "downloaded"), Nerith::kFalseValue);
        EXPECT_EQ(get(toplevel, plain->toValue(), "icon"), Nerith::kNullObjectValue);

        const struct {
            std::string path;
            const char* name;
            int32_t id;
        } opened[] = {
            {root + "/bundle/app.swf", "Error", 3000},
            {root + "/missing.txt", "Error", 3003},
            {root + "/plain.txt", "Error", 2038},
        };
        for (const auto& c : opened) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.path.c_str());
            const Raised error = raised(core, [&] { call(toplevel, file->toValue(), "openWithDefaultApplication"); });
            EXPECT_EQ(error.name, c.name) << c.path;
            EXPECT_EQ(error.id, c.id) << c.path;
        }
    });
}

}  // namespace
}  // namespace file_script_testing
