// What FileReference's dialogs lead to when a test chose for the user: the
// files of an open dialog become the chosen references; downloads and saves
// go through the save dialog, which gives the target a test chose. Downloads run under the core's file reference
// manager (the phone's downloads nothing): the served file is written, a
// refused dialog only cancels, and a URL without a usable name is refused
// before any dialog. A save writes its data in 512 KiB buffers once the
// dialog chose a file, and writes nothing when it was refused.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ioskit/FileDialogs.h"
#include "player/ComponentFactory.h"
#include "storage/files/FileReferenceObject.h"
#include "tests/RealTimeWait.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/storage/files/FileEventTestSupport.h"

namespace file_script_testing {
namespace {

class FileDownloadTest : public FileEventTest {
protected:
    void TearDown() override {
        ioskit::setSaveDialogTarget("");
        ioskit::setOpenDialogPaths({});
        ioskit::setFolderDialogChoice("");
        ioskit::setFileBrowsingSupported(false);
        ioskit::setDialogsRunAsync(false);
        FileEventTest::TearDown();
    }
    // The core's manager: made before any file reference asks for one.
    static void useCoreManager(CTPlayer& player) { player.setComponentFactory(new ComponentFactory()); }
    static Nerith::TaggedValue request(PlayerAvmCore& core, PlayerToplevel* toplevel, const std::string& url) {
        return make(toplevel, Abc::URLRequest::kClassId, {textValue(core, url.c_str())})->toValue();
    }
    static std::string withoutProgress(const std::string& types) {
        std::string kept;
        for (size_t at = 0; at <= types.size();) {
            const size_t end = std::min(types.find(',', at), types.size());
            const std::string type = types.substr(at, end - at);
            if (type != "progress")
                kept += (kept.empty() ? "" : ",") + type;
            at = end + 1;
        }
        return kept;
    }
    // Idle passes and the providers' messages until the log has grown past
    // `before` and ends in "complete" or "ioError" (bounded).
    static std::string runUntilEnded(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     Nerith::ScriptInstance* log, const std::string& before = "") {
        std::string types;
        for (RealTimeWait wait(std::chrono::microseconds(200)); wait.next();) {
            player.idle(0);
            player.messageQueue().processASyncMessages(100);
            types = logged(core, toplevel, log, "types");
            if (types != before && (types.ends_with("complete") || types.ends_with("ioError")))
                break;
        }
        return withoutProgress(types);
    }
    std::string contentOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};

TEST_F(FileDownloadTest, TheChosenFileReceivesWhatTheServerSent) {
    std::string served(300000, '\0');
    for (size_t i = 0; i < served.size(); i++)
        served[i] = char('a' + i % 26);
    net_testing::LoopbackHttpServer server;
    server.serve("/files/report.txt", "text/plain", served);
    const std::string target = root + "/saved.txt";
    ioskit::setSaveDialogTarget(target);
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        useCoreManager(player);
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
        call(toplevel, fileRef->toValue(), "download",
             {request(core, toplevel, server.url("127.0.0.1", "/files/report.txt"))});
        EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kDownload);
        EXPECT_EQ(runUntilEnded(player, core, toplevel, log), "select,open,complete");
        const std::string texts = logged(core, toplevel, log, "texts");
        EXPECT_NE(texts.find("bytesLoaded=300000 bytesTotal=300000"), std::string::npos) << texts;
        EXPECT_EQ(reference(fileRef)->operation(), PlayerScript::FileReferenceObject::kIdle);
    });
    EXPECT_TRUE(contentOf(target) == served);
}

TEST_F(FileDownloadTest, ARefusedDialogOnlyCancelsAndAFailedAnswerIsAnIOError) {
    net_testing::LoopbackHttpServer server;
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        useCoreManager(player);
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
        call(toplevel, fileRef->toValue(), "download",
             {request(core, toplevel, server.url("127.0.0.1", "/f.txt"))});
        for (int pass = 0; pass < 3; pass++)
            player.idle(0);
        EXPECT_EQ(logged(core, toplevel, log, "types"), "cancel");
        EXPECT_EQ(reference(fileRef)->operation(), PlayerScript::FileReferenceObject::kIdle);

        ioskit::setSaveDialogTarget(root + "/missing.txt");
        call(toplevel, fileRef->toValue(), "download",
             {request(core, toplevel, server.url("127.0.0.1", "/missing.txt"))});
        EXPECT_EQ(runUntilEnded(player, core, toplevel, log, "cancel"),
                  "cancel,select,open,ioError");
    });
    EXPECT_EQ(server.requestHeads().size(), 1u) << "the refused dialog asked nothing";
}

TEST_F(FileDownloadTest, AURLWithoutAUsableNameIsRefusedBeforeTheDialog) {
    const struct {
        const char* path;
        int32_t id;
    } cases[] = {{"/folder/?name=x", 2039}, {"/a*b", 2087}, {"/folder/", 2039}};
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        useCoreManager(player);
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] {
                call(toplevel, fileRef->toValue(), "download",
                     {request(core, toplevel, std::string("http://127.0.0.1:9") + c.path)});
            });
            EXPECT_EQ(error.id, c.id) << c.path;
            EXPECT_EQ(reference(fileRef)->operation(), PlayerScript::FileReferenceObject::kIdle) << c.path;
        }
        // A name given is taken as it is.
        const Raised named = raised(core, [&] {
            call(toplevel, fileRef->toValue(), "download",
                 {request(core, toplevel, "http://127.0.0.1:9/folder/"), textValue(core, "f.txt")});
        });
        EXPECT_EQ(named.name, "");
        call(toplevel, fileRef->toValue(), "cancel");
    });
}

using FileOpenDialogTest = FileDownloadTest;

TEST_F(FileOpenDialogTest, TheChosenFilesBecomeTheReferencesFiles) {
    std::ofstream(root + "/a.txt") << "abc";
    std::ofstream(root + "/b.jpg") << "12345";
    ioskit::setOpenDialogPaths({root + "/a.txt", root + "/b.jpg"});
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
        call(toplevel, fileRef->toValue(), "browse");
        player.idle(0);
        EXPECT_EQ(logged(core, toplevel, log, "types"), "select");
        EXPECT_EQ(textOf(core, get(toplevel, fileRef->toValue(), "name")), "a.txt") << "the first file";
        EXPECT_EQ(textOf(core, get(toplevel, fileRef->toValue(), "size")), "3");
        EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kIdle);
        // The chosen file may be loaded.
        call(toplevel, fileRef->toValue(), "load");
        EXPECT_EQ(idleUntilEnded(player, core, toplevel, log, "select"), "select,open,progress,progress,complete")
            << "progress 0 with the empty first chunk, then 3";

        Nerith::ScriptInstance* list = make(toplevel, Abc::FileReferenceList::kClassId);
        Nerith::ScriptInstance* listLog = eventLog(core, loaded, list);
        call(toplevel, list->toValue(), "browse");
        player.idle(0);
        EXPECT_EQ(logged(core, toplevel, listLog, "types"), "select");
        const Nerith::TaggedValue files = get(toplevel, list->toValue(), "fileList");
        EXPECT_EQ(textOf(core, get(toplevel, files, "length")), "2");
        for (int i = 0; i < 2; i++) {
            const Nerith::TaggedValue file = call(toplevel, files, "pop");
            EXPECT_EQ(textOf(core, get(toplevel, file, "name")), i == 0 ? "b.jpg" : "a.txt");
        }
    });
}

// Dialogs whose answer a thread of the browse waits for: the answer comes
// at a later pass, and the next dialog may follow.
TEST_F(FileOpenDialogTest, ADialogWaitedForOnItsOwnThreadAnswersAtALaterPass) {
    ioskit::setDialogsRunAsync(true);
    ioskit::setOpenDialogPaths({root + "/a.txt"});
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
        const auto passUntil = [&](const std::string& wanted) {
            for (RealTimeWait wait(std::chrono::microseconds(200));
                 wait.next() && logged(core, toplevel, log, "types") != wanted;)
                player.idle(0);
            return logged(core, toplevel, log, "types");
        };
        call(toplevel, fileRef->toValue(), "browse");
        EXPECT_EQ(passUntil("select"), "select");
        call(toplevel, fileRef->toValue(), "save", {textValue(core, "abc")});
        EXPECT_EQ(passUntil("select,cancel"), "select,cancel") << "no save target";
        // A browse left open when the player stops ends with it.
        call(toplevel, fileRef->toValue(), "browse");
    });
}

// File's dialogs, where the platform offers them.
TEST_F(FileOpenDialogTest, FileDialogsGiveTheirChoiceToTheFile) {
    ioskit::setFileBrowsingSupported(true);
    ioskit::setOpenDialogPaths({root + "/a.txt", root + "/b.txt"});
    ioskit::setFolderDialogChoice(root + "/bundle");
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, root.c_str());
        Nerith::ScriptInstance* log = eventLog(core, loaded, file);
        call(toplevel, log->toValue(), "listenFor", {file->toValue(), textValue(core, "selectMultiple")});
        call(toplevel, file->toValue(), "browseForOpenMultiple", {textValue(core, "pick")});
        EXPECT_EQ(raised(core, [&] { call(toplevel, file->toValue(), "browseForOpen", {textValue(core, "x")}); }).id,
                  2041)
            << "one dialog at a time";
        player.idle(0);
        EXPECT_EQ(logged(core, toplevel, log, "types"), "selectMultiple");
        const Nerith::TaggedValue event = call(toplevel, get(toplevel, log->toValue(), "events"), "pop");
        const Nerith::TaggedValue files = get(toplevel, event, "files");
        EXPECT_EQ(textOf(core, get(toplevel, files, "length")), "2");
        EXPECT_EQ(textOf(core, get(toplevel, call(toplevel, files, "shift"), "nativePath")), root + "/a.txt");
        EXPECT_EQ(textOf(core, get(toplevel, call(toplevel, files, "shift"), "nativePath")), root + "/b.txt");

        call(toplevel, file->toValue(), "browseForDirectory", {textValue(core, "folder")});
        player.idle(0);
        EXPECT_EQ(textOf(core, get(toplevel, file->toValue(), "nativePath")), root + "/bundle");
        call(toplevel, file->toValue(), "browseForSave", {textValue(core, "save")});
        player.idle(0);
        EXPECT_EQ(logged(core, toplevel, log, "types"), "selectMultiple,select,cancel") << "no save target";
    });
}

using FileSaveTest = FileDownloadTest;

TEST_F(FileSaveTest, TheChosenFileReceivesTheDataInBuffers) {
    const struct {
        const char* name;
        std::string text;
        const char* types;
    } cases[] = {{"five", "5", "select,open,complete"},
                 {"two buffers and a byte", std::string(524289, 'q'), "select,open,complete"},
                 {"empty", "", "select,complete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = root + "/saved-" + std::to_string(c.text.size());
        ioskit::setSaveDialogTarget(target);
        withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     ContentBlock& loaded) {
            Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
            Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
            const Nerith::TaggedValue data =
                c.text == "5" ? core.intToValue(5) : textValue(core, c.text.c_str());
            call(toplevel, fileRef->toValue(), "save", {data});
            EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kSave);
            EXPECT_EQ(runUntilEnded(player, core, toplevel, log), c.types);
            const std::string texts = logged(core, toplevel, log, "texts");
            if (c.text.size() > 524288) {
                EXPECT_NE(texts.find("bytesLoaded=524288 bytesTotal=524289"), std::string::npos) << texts;
                EXPECT_NE(texts.find("bytesLoaded=524289 bytesTotal=524289"), std::string::npos) << texts;
            }
            EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kIdle);
        });
        EXPECT_TRUE(std::filesystem::exists(target));
        EXPECT_TRUE(contentOf(target) == c.text);
    }
}

TEST_F(FileSaveTest, ARefusedDialogOnlyCancelsAndWritesNothing) {
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* fileRef = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* log = eventLog(core, loaded, fileRef);
        const auto entries = [&] {
            return std::distance(std::filesystem::recursive_directory_iterator(root),
                                 std::filesystem::recursive_directory_iterator());
        };
        const auto before = entries();
        call(toplevel, fileRef->toValue(), "save", {textValue(core, "abc")});
        for (int pass = 0; pass < 3; pass++)
            player.idle(0);
        EXPECT_EQ(logged(core, toplevel, log, "types"), "cancel");
        EXPECT_EQ(entries(), before) << "no file written";
        EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kIdle);
        // The reference is free for the next save.
        call(toplevel, fileRef->toValue(), "save", {textValue(core, "abc")});
        call(toplevel, fileRef->toValue(), "cancel");
        EXPECT_EQ(reference(fileRef)->operation(), PlatformFileReference::kIdle);
    });
}

}  // namespace
}  // namespace file_script_testing
