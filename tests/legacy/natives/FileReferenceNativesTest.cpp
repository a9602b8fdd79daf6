// Legacy FileReference and FileReferenceList: their dialogs, uploads to the
// loopback server and properties, told through listener methods the test
// defines on the objects.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "legacy/DateObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "platform/ioskit/FileDialogs.h"
#include "player/ComponentFactory.h"
#include "storage/files/ios/PosixFileManager.h"
#include "platform/ios/player/CTGlobals.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/RealTimeWait.h"

namespace {

using legacy_testing::callNative;
using legacy_testing::stringOf;
using legacy_testing::textOf;

enum FileMethod : intptr_t { kFileBrowse = 0, kFileUpload = 1, kFileDownload = 2, kFileCancel = 3, kFileConstruct = 200, kFileSetPostData = 310 };

const char* const kFileListeners[] = {"onSelect",   "onCancel",       "onOpen",      "onProgress",
                                  "onComplete", "onIOError",      "onSecurityError", "onHTTPError",
                                  "onUploadCompleteData"};

std::vector<std::string>* g_fileListenerLog = nullptr;

// "name" and the arguments after the object: texts as they are, numbers
// in decimal.
void hearFileListener(NativeCallInfo* call) {
    std::string entry = kFileListeners[call->methodIndex];
    for (int32_t i = 1; i < call->argc; i++) {
        const ScriptAtom value = call->argv[i];
        entry += i == 1 ? "(" : ",";
        entry += value.isString() ? textOf(value) : std::to_string(int64_t(legacy_testing::numberValueOf(value)));
    }
    if (call->argc > 1)
        entry += ")";
    g_fileListenerLog->push_back(entry);
}

class FileReferenceNativesTest : public legacy_testing::LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        char folder[] = "/tmp/legacy-file-reference-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        g_fileListenerLog = &heard;
    }
    void TearDown() override {
        ioskit::setOpenDialogPaths({});
        ioskit::setSaveDialogTarget("");
        ioskit::setDialogsRunAsync(false);
        g_fileListenerLog = nullptr;
        std::system(("rm -rf '" + root + "'").c_str());
        LegacyTest::TearDown();
    }
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs body(player) as application code, which may open dialogs.
    template <class Body>
    void withFiles(Body&& body) {
        withContent(8, [&](CorePlayer& player) {
            player.setCurrentSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
            body(player);
        });
    }
    // A constructed object that hears every listener (held by the global
    // object unless `kept` is false).
    static ScriptObject* listening(CorePlayer& player, NativeFunction dispatcher, bool kept = true) {
        ScriptObject* object = kept ? legacy_testing::newKeptObject(player) : player.newScriptObject(0);
        if (dispatcher == &FileReferenceNatives::dispatch)
            callNative(player, dispatcher, kFileConstruct, ScriptAtom::ofObject(object), {});
        for (intptr_t i = 0; i < intptr_t(std::size(kFileListeners)); i++)
            player.defineNativeFunction(object, kFileListeners[i], &hearFileListener, i);
        return object;
    }
    static ScriptAtom call(CorePlayer& player, ScriptObject* self, FileMethod method,
                           std::initializer_list<ScriptAtom> arguments = {}) {
        return callNative(player, &FileReferenceNatives::dispatch, method, ScriptAtom::ofObject(self), arguments).result;
    }
    static std::string property(CorePlayer& player, ScriptObject* self, const char* name) {
        ScriptAtom read;
        player.getMemberByName(self, name, &read, 0, nullptr);
        if (read.isUndefined())
            return "undefined";
        return read.isString() ? textOf(read) : std::to_string(int64_t(legacy_testing::numberValueOf(read)));
    }
    // Idle passes, with the loads' answers delivered, until `done` holds
    // (bounded in time).
    template <class Done>
    static void idleUntil(CorePlayer& player, Done&& done) {
        for (RealTimeWait wait(std::chrono::microseconds(200)); wait.next() && !done();) {
            player.idle(0);
            player.messageQueue().processASyncMessages(100);
        }
    }
    std::string heardText() const {
        std::string text;
        for (const std::string& entry : heard) {
            if (entry.rfind("onProgress", 0) != 0)
                text += (text.empty() ? "" : " ") + entry;
        }
        return text;
    }

    std::string root;
    std::vector<std::string> heard;
};

TEST_F(FileReferenceNativesTest, ABrowseEndsInOnSelectWithTheChosenFileOrInOnCancel) {
    struct Case {
        const char* what;
        bool chooses;
        const char* heard;
        const char* name;
        const char* type;
        const char* size;
    };
    const Case cases[] = {
        {"the phone's dialog chooses nothing", false, "onCancel", "undefined", "undefined", "undefined"},
        {"a chosen file", true, "onSelect", "photo.final.jpg", ".jpg", "5"},
    };
    for (const Case& c : cases) {
        heard.clear();
        const std::string path = file("photo.final.jpg", "12345");
        ioskit::setOpenDialogPaths(c.chooses ? std::vector<std::string>{path} : std::vector<std::string>{});
        withFiles([&](CorePlayer& player) {
            ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
            ScriptObject* other = listening(player, &FileReferenceNatives::dispatch);
            EXPECT_TRUE(call(player, reference, kFileBrowse).booleanValue()) << c.what;
            EXPECT_FALSE(call(player, other, kFileBrowse).booleanValue()) << "one dialog at a time: " << c.what;
            EXPECT_TRUE(heard.empty()) << "the dialog answers at the next idle pass";
            player.idle(0);
            EXPECT_EQ(heardText(), c.heard) << c.what;
            EXPECT_EQ(property(player, reference, "name"), c.name) << c.what;
            EXPECT_EQ(property(player, reference, "type"), c.type) << c.what;
            EXPECT_EQ(property(player, reference, "size"), c.size) << c.what;
            EXPECT_TRUE(call(player, other, kFileBrowse).booleanValue()) << "the dialog has ended: " << c.what;
        });
    }
}

// Where dialogs run apart, the browse waits for the answer on its own
// thread; the idle pass that finds it answered tells the object.
TEST_F(FileReferenceNativesTest, ABrowseWaitingOnItsThreadIsToldOnALaterIdlePass) {
    ioskit::setOpenDialogPaths({file("a.txt", "a")});
    ioskit::setDialogsRunAsync(true);
    withFiles([&](CorePlayer& player) {
        for (int round = 0; round < 3; round++) {
            heard.clear();
            ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
            ASSERT_TRUE(call(player, reference, kFileBrowse).booleanValue());
            idleUntil(player, [&] { return !heard.empty(); });
            EXPECT_EQ(heardText(), "onSelect");
            EXPECT_EQ(property(player, reference, "name"), "a.txt");
        }
    });
}

// The dialog holds the object: its listeners hear the outcome even when
// nothing else keeps it (the stress run collects before every allocation).
TEST_F(FileReferenceNativesTest, AnObjectNothingHoldsHearsItsDialogsEnd) {
    ioskit::setOpenDialogPaths({file("b.txt", "b")});
    withFiles([&](CorePlayer& player) {
        for (int round = 0; round < 3; round++) {
            heard.clear();
            ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch, false);
            ASSERT_TRUE(call(player, reference, kFileBrowse).booleanValue());
            player.idle(0);
            EXPECT_EQ(heardText(), "onSelect");
        }
    });
}

TEST_F(FileReferenceNativesTest, TheFilterListReachesTheDialogAndABrokenOneRefusesTheBrowse) {
    withFiles([&](CorePlayer& player) {
        auto filters = [&](std::vector<std::vector<std::pair<const char*, const char*>>> elements) {
            ScriptAtom array;
            array.setNewArray(&player);
            legacy_testing::newKeptObject(player)->setMemberByName("filters", array, 0);
            for (const auto& element : elements) {
                ScriptObject* filter = legacy_testing::newKeptObject(player);
                for (const auto& [name, value] : element)
                    filter->setStringMember(name, value);
                array.objectValue()->pushElement(ScriptAtom::ofObject(filter), 0);
            }
            return array;
        };
        ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
        ioskit::showOpenDialog({});
        const ScriptAtom broken =
            filters({{{"description", "Text"}, {"extension", "*.txt"}},
                     {{"description", "Images"}, {"extension", "*.jpg"}, {"macType", "JPEG"}}});
        EXPECT_FALSE(call(player, reference, kFileBrowse, {broken}).booleanValue());
        EXPECT_FALSE(call(player, reference, kFileBrowse, {stringOf(player, "*.txt")}).booleanValue());
        EXPECT_TRUE(ioskit::lastOpenDialogFilters().empty()) << "no dialog was shown";
        const ScriptAtom images = filters({{{"description", "Images"}, {"extension", "*.jpg;*.png"}}});
        EXPECT_TRUE(call(player, reference, kFileBrowse, {images}).booleanValue());
        EXPECT_EQ(ioskit::lastOpenDialogFilters(),
                  (std::vector<std::string>{"Images", "*.jpg;*.png", "", "", "", "", ""}));
        player.idle(0);
        EXPECT_EQ(heardText(), "onCancel");
    });
}

TEST_F(FileReferenceNativesTest, AListBrowseFillsFileListWithANewFileReferenceForEachChosenFile) {
    const std::vector<std::string> paths = {file("one.txt", "1"), file("two.log", "22")};
    for (bool chooses : {true, false}) {
        heard.clear();
        ioskit::setOpenDialogPaths(chooses ? paths : std::vector<std::string>{});
        withFiles([&](CorePlayer& player) {
            ScriptObject* list = listening(player, &FileReferenceListNatives::dispatch);
            EXPECT_TRUE(callNative(player, &FileReferenceListNatives::dispatch, kFileBrowse, ScriptAtom::ofObject(list), {})
                            .result.booleanValue());
            player.idle(0);
            ScriptAtom files = legacy_testing::memberValue(list, player, "fileList");
            ASSERT_TRUE(files.isObject());
            if (!chooses) {
                EXPECT_EQ(heardText(), "onCancel");
                EXPECT_EQ(files.objectValue()->getArrayLength(), 0);
                return;
            }
            EXPECT_EQ(heardText(), "onSelect");
            ASSERT_EQ(files.objectValue()->getArrayLength(), 2);
            const char* names[] = {"one.txt", "two.log"};
            const char* sizes[] = {"1", "2"};
            for (int32_t i = 0; i < 2; i++) {
                ScriptAtom element;
                files.objectValue()->getElement(i, &element);
                ASSERT_TRUE(element.isObject());
                EXPECT_EQ(property(player, element.objectValue(), "name"), names[i]);
                EXPECT_EQ(property(player, element.objectValue(), "size"), sizes[i]);
            }
        });
    }
}

TEST_F(FileReferenceNativesTest, PostDataKeepsItsValueAgainstNullOrEmptyAndDatesAreDates) {
    const std::string path = file("notes.txt", "abc");
    ioskit::setOpenDialogPaths({path});
    withFiles([&](CorePlayer& player) {
        ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
        EXPECT_EQ(property(player, reference, "postData"), "undefined");
        for (const char* text : {"user=ann", "null", ""})
            call(player, reference, kFileSetPostData, {stringOf(player, text)});
        EXPECT_EQ(property(player, reference, "postData"), "user=ann");
        EXPECT_EQ(property(player, reference, "modificationDate"), "undefined") << "no file chosen";
        call(player, reference, kFileBrowse);
        player.idle(0);
        for (const char* name : {"modificationDate", "creationDate"}) {
            ScriptAtom date;
            player.getMemberByName(reference, name, &date, 0, nullptr);
            ASSERT_TRUE(date.isObject()) << name;
            EXPECT_TRUE(isDateObject(date.objectValue())) << name;
            EXPECT_GT(dateTimeValue(date.objectValue()), 1.5e12) << name;
        }
        EXPECT_EQ(property(player, reference, "creator"), "undefined");
    });
}

TEST_F(FileReferenceNativesTest, UploadsSendTheFormAndTellTheOutcome) {
    net_testing::LoopbackHttpServer server;
    server.serve("/up", "text/plain", "thanks");
    const std::string path = file("photo.jpg", std::string(70000, 'p'));
    struct Case {
        const char* what;
        std::string url;
        const char* field;
        bool accepted;
        const char* heard;
    };
    const Case cases[] = {
        {"a served URL", server.url("127.0.0.1", "/up"), nullptr, true,
         "onSelect onOpen onComplete onUploadCompleteData(thanks)"},
        {"a missing page", server.url("127.0.0.1", "/none"), "photo", true, "onSelect onOpen onHTTPError(404)"},
        {"the field name null", server.url("127.0.0.1", "/up"), "null", false, "onSelect"},
        {"an empty field name", server.url("127.0.0.1", "/up"), "", false, "onSelect"},
        {"an empty URL", "", nullptr, false, "onSelect onIOError"},
        {"a refused scheme", "mhtml:http://127.0.0.1/x", nullptr, false, "onSelect onSecurityError(securitySandboxError)"},
    };
    ioskit::setOpenDialogPaths({path});
    for (const Case& c : cases) {
        heard.clear();
        const size_t before = server.requestBodies().size();
        withFiles([&](CorePlayer& player) {
            ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
            call(player, reference, kFileSetPostData, {stringOf(player, "user=ann&id=7")});
            EXPECT_FALSE(call(player, reference, kFileUpload, {stringOf(player, c.url.c_str())}).booleanValue())
                << "no file chosen yet: " << c.what;
            call(player, reference, kFileBrowse);
            player.idle(0);
            const ScriptAtom url = stringOf(player, c.url.c_str());
            const ScriptAtom result = c.field == nullptr
                                          ? call(player, reference, kFileUpload, {url})
                                          : call(player, reference, kFileUpload, {url, stringOf(player, c.field)});
            EXPECT_EQ(result.booleanValue(), c.accepted) << c.what;
            idleUntil(player, [&] {
                return !c.accepted || (heard.size() > 1 && heard.back().rfind("onOpen", 0) != 0 &&
                       heard.back().rfind("onProgress", 0) != 0 && heard.back().rfind("onComplete", 0) != 0);
            });
            EXPECT_EQ(heardText(), c.heard) << c.what;
            if (c.accepted) {
                std::string progress;
                for (const std::string& entry : heard)
                    progress = entry.rfind("onProgress", 0) == 0 ? entry : progress;
                EXPECT_EQ(progress, "onProgress(70000,70000)") << "the file's bytes, not the form's: " << c.what;
            }
        });
        const std::vector<std::string> bodies = server.requestBodies();
        if (!c.accepted) {
            EXPECT_EQ(bodies.size(), before) << "nothing was sent: " << c.what;
            continue;
        }
        ASSERT_EQ(bodies.size(), before + 1) << c.what;
        const std::string& body = bodies.back();
        const std::string field = c.field != nullptr ? c.field : "Filedata";
        EXPECT_NE(body.find("name=\"" + field + "\"; filename=\"photo.jpg\""), std::string::npos) << c.what;
        EXPECT_NE(body.find("name=\"user\"\r\n\r\nann\r\n"), std::string::npos) << c.what;
        EXPECT_NE(body.find(std::string(70000, 'p')), std::string::npos) << c.what;
    }
}

TEST_F(FileReferenceNativesTest, ACancelledUploadTellsNothingMore) {
    net_testing::LoopbackHttpServer server;
    server.serve("/up", "text/plain", "thanks");
    ioskit::setOpenDialogPaths({file("a.txt", std::string(300000, 'a'))});
    withFiles([&](CorePlayer& player) {
        ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
        call(player, reference, kFileBrowse);
        player.idle(0);
        ASSERT_TRUE(call(player, reference, kFileUpload, {stringOf(player, server.url("127.0.0.1", "/up").c_str())})
                        .booleanValue());
        call(player, reference, kFileCancel);
        for (int pass = 0; pass < 50; pass++) {
            player.idle(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(heardText(), "onSelect");
    });
}

// Under the core's manager (the phone's refuses downloads) the save dialog
// chooses the file the download writes.
TEST_F(FileReferenceNativesTest, ADownloadWritesTheServedFileIntoTheChosenOne) {
    net_testing::LoopbackHttpServer server;
    const std::string served(100000, 'd');
    server.serve("/f.txt", "text/plain", served);
    struct Case {
        const char* what;
        const char* path;
        bool chooses;
        const char* heard;
    };
    const Case cases[] = {
        {"a served file", "/f.txt", true, "onSelect onOpen onComplete"},
        {"a missing file", "/none.txt", true, "onSelect onOpen onIOError"},
        {"a refused dialog", "/f.txt", false, "onCancel"},
    };
    for (const Case& c : cases) {
        heard.clear();
        const std::string target = root + "/saved.txt";
        unlink(target.c_str());
        ioskit::setSaveDialogTarget(c.chooses ? target : "");
        // The globals name no storage root: the download writes through a
        // file manager of the test's, which outlives the player.
        PosixFileManager files("");
        withFiles([&](CorePlayer& player) {
            player.setComponentFactory(new ComponentFactory());
            player.lendContentFileManager(&files);
            ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
            const ScriptAtom url = stringOf(player, server.url("127.0.0.1", c.path).c_str());
            ASSERT_TRUE(call(player, reference, kFileDownload, {url}).booleanValue()) << c.what;
            EXPECT_FALSE(call(player, listening(player, &FileReferenceNatives::dispatch), kFileDownload, {url})
                             .booleanValue())
                << "one dialog at a time: " << c.what;
            idleUntil(player, [&] {
                return !heard.empty() && heard.back() != "onSelect" && heard.back() != "onOpen" &&
                       heard.back().rfind("onProgress", 0) != 0;
            });
            EXPECT_EQ(heardText(), c.heard) << c.what;
            if (std::string(c.heard).find("onComplete") != std::string::npos) {
                EXPECT_EQ(heard.end()[-2], "onProgress(100000,100000)") << c.what;
                EXPECT_EQ(property(player, reference, "name"), "saved.txt") << c.what;
            }
        });
        std::ifstream written(target, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes == served, std::string(c.heard).find("onComplete") != std::string::npos) << c.what;
    }
}

TEST_F(FileReferenceNativesTest, TheSettingsAndThePhoneRefuseWhatTheyBar) {
    withFiles([&](CorePlayer& player) {
        ScriptObject* reference = listening(player, &FileReferenceNatives::dispatch);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(call(player, reference, kFileDownload, {stringOf(player, "http://127.0.0.1:9/f.txt")}).booleanValue());
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Download Error"), std::string::npos) << told;
        EXPECT_FALSE(call(player, reference, kFileDownload, {stringOf(player, "http://127.0.0.1:9/f"),
                                                         stringOf(player, "a*b")})
                         .booleanValue())
            << "a name a file may not have";
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(call(player, reference, kFileDownload, {stringOf(player, "mhtml:http://127.0.0.1:9/f")}).booleanValue());
        EXPECT_EQ(heardText(), "onSecurityError(securitySandboxError)");

        // Remote code under the administrator's bars.
        UrlResolution remote;
        ASSERT_TRUE(remote.set("http://a.example/movie.swf"));
        player.setCurrentSecurityContext(player.securityContexts().getContext(
            player.gc(), remote, 8, false, SecurityContextTable::kDefaultHint, nullptr));
        ScriptObject* barred = legacy_testing::newKeptObject(player);
        callNative(player, &FileReferenceNatives::dispatch, kFileConstruct, ScriptAtom::ofObject(barred), {});
        AdministratorSettings& admin = player.globals()->admin;
        // As if a user action were being handled.
        admin.overrideUserInvokedActions = true;
        admin.fileUploadDisable = true;
        EXPECT_FALSE(call(player, barred, kFileBrowse).booleanValue());
        EXPECT_FALSE(callNative(player, &FileReferenceListNatives::dispatch, kFileBrowse, ScriptAtom::ofObject(barred), {})
                         .result.booleanValue());
        admin.fileUploadEnabledDomains = {"a.example"};
        EXPECT_TRUE(call(player, barred, kFileBrowse).booleanValue()) << "the object's host is enabled";
        player.idle(0);
        admin.fileUploadEnabledDomains.clear();
        admin.fileUploadDisable = false;
        admin.localFileReadDisable = true;
        const ScriptAtom cancelled = call(player, barred, kFileCancel);
        EXPECT_TRUE(cancelled.isBoolean() && !cancelled.booleanValue()) << "read barred: every method answers false";
        admin.localFileReadDisable = false;
        admin.overrideUserInvokedActions = false;
    });
}

}  // namespace
