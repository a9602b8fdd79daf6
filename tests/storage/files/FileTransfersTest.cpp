// FileReference's dialogs, loads and saves as content code sees them: the
// dialogs end in "cancel" at the next idle pass, a load reads the file in
// chunks of 512 KiB with its events, and the administrator's settings
// refuse transfers of code outside the application and trusted sandboxes.
#include <fstream>
#include <string>

#include "platform/ios/player/CTGlobals.h"
#include "storage/files/FileReferenceObject.h"
#include "tests/storage/files/FileEventTestSupport.h"

namespace file_script_testing {
namespace {

class FileTransferTest : public FileEventTest {
protected:
    // A file of `size` letters a, b, c... and its path.
    std::string letters(const char* name, size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; i++)
            bytes[i] = char('a' + i % 26);
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
        return root + "/" + name;
    }
};

// An empty first chunk announces "open"; then each chunk of 512 KiB is
// one "progress" (none for an empty file), and "complete" leaves the data
// at position 0.
TEST_F(FileTransferTest, ALoadReadsTheFileInChunks) {
    const struct {
        size_t size;
        const char* events;
        const char* progress;
    } cases[] = {
        {0, "open,complete", ""},
        {5, "open,progress,progress,complete", "bytesLoaded=0 bytesTotal=5|bytesLoaded=5 bytesTotal=5"},
        {524289, "open,progress,progress,progress,complete",
         "bytesLoaded=0 bytesTotal=524289|bytesLoaded=524288 bytesTotal=524289|bytesLoaded=524289 "
         "bytesTotal=524289"},
    };
    for (const auto& c : cases) {
        const std::string path = letters("loaded", c.size);
        withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     ContentBlock& loaded) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, path.c_str());
            Nerith::ScriptInstance* log = eventLog(core, loaded, file);
            call(toplevel, file->toValue(), "load");
            EXPECT_EQ(read(core, toplevel, file, "data"), "null");
            EXPECT_EQ(raised(core, [&] { call(toplevel, file->toValue(), "load"); }).id, 2174);
            EXPECT_EQ(idleUntilEnded(player, core, toplevel, log), c.events) << c.size;
            const std::string texts = logged(core, toplevel, log, "texts");
            std::string progress;
            for (size_t at = texts.find("bytesLoaded="); at != std::string::npos;
                 at = texts.find("bytesLoaded=", at + 1)) {
                const size_t end = texts.find(']', at);
                progress += (progress.empty() ? "" : "|") + texts.substr(at, end - at);
            }
            EXPECT_EQ(progress, c.progress) << c.size;
            const Nerith::TaggedValue data = get(toplevel, file->toValue(), "data");
            ASSERT_FALSE(Nerith::isNullOrUndefined(data));
            EXPECT_EQ(core.valueToNumber(get(toplevel, data, "length")), double(c.size));
            EXPECT_EQ(core.valueToNumber(get(toplevel, data, "position")), 0);
            if (c.size >= 5) {
                EXPECT_EQ(textOf(core, call(toplevel, data, "readUTFBytes", {core.intToValue(5)})), "abcde");
                set(toplevel, data, "position", core.intToValue(int32_t(c.size - 1)));
                EXPECT_EQ(textOf(core, call(toplevel, data, "readUTFBytes", {core.intToValue(1)})),
                          std::string(1, char('a' + (c.size - 1) % 26)));
            }
            // The reference is free again: a second load reads it anew.
            EXPECT_EQ(raised(core, [&] { call(toplevel, file->toValue(), "load"); }).name, "");
            EXPECT_EQ(idleUntilEnded(player, core, toplevel, log, c.events),
                      std::string(c.events) + "," + c.events);
        });
    }
}

TEST_F(FileTransferTest, LoadsThatCannotStartOrReadAreRefused) {
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        // A file that is not there: "ioError" 2038 without "open".
        Nerith::ScriptInstance* missing = newFile(core, toplevel, (root + "/missing").c_str());
        Nerith::ScriptInstance* log = eventLog(core, loaded, missing);
        call(toplevel, missing->toValue(), "load");
        EXPECT_EQ(idleUntilEnded(player, core, toplevel, log), "ioError");
        EXPECT_NE(logged(core, toplevel, log, "texts").find("errorID=2038"), std::string::npos);
        EXPECT_EQ(read(core, toplevel, missing, "data"), "null");
        EXPECT_EQ(reference(missing)->operation(), PlayerScript::FileReferenceObject::kIdle);
        // A reference without a chosen file.
        Nerith::ScriptInstance* unchosen = make(toplevel, Abc::FileReference::kClassId);
        EXPECT_EQ(raised(core, [&] { call(toplevel, unchosen->toValue(), "load"); }).id, 2037);
        EXPECT_EQ(reference(unchosen)->operation(), PlayerScript::FileReferenceObject::kIdle);
        // Content before SWF 10 has neither loads, saves nor data.
        toplevel->getCurrentSecurityContext()->setSwfVersion(9);
        EXPECT_EQ(raised(core, [&] { call(toplevel, unchosen->toValue(), "load"); }).id, 2014);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, unchosen->toValue(), "save", {textValue(core, "x")}); }).id,
            2014);
        EXPECT_EQ(raised(core, [&] { get(toplevel, unchosen->toValue(), "data"); }).id, 2014);
    });
}

// No dialog shows here: every browse and the save dialog end in "cancel"
// at the next idle pass, and only one dialog is open at a time.
TEST_F(FileTransferTest, DialogsEndInCancelAtTheNextIdlePass) {
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* first = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* second = make(toplevel, Abc::FileReference::kClassId);
        Nerith::ScriptInstance* list = make(toplevel, Abc::FileReferenceList::kClassId);
        Nerith::ScriptInstance* firstLog = eventLog(core, loaded, first);
        Nerith::ScriptInstance* listLog = eventLog(core, loaded, list);
        EXPECT_EQ(read(core, toplevel, list, "fileList"), "null");
        const struct {
            Nerith::ScriptInstance* target;
            const char* member;
            Nerith::ScriptInstance* log;
        } cases[] = {
            {first, "browse", firstLog},
            {first, "save", firstLog},
            {list, "browse", listLog},
        };
        for (const auto& c : cases) {
            const Nerith::TaggedValue saved[] = {textValue(core, "some text"), textValue(core, "notes.txt")};
            const bool saving = std::string(c.member) == "save";
            raised(core, [&] {
                if (saving)
                    call(toplevel, c.target->toValue(), "save", {saved[0], saved[1]});
                else
                    call(toplevel, c.target->toValue(), c.member);
            });
            // While it is open no other dialog opens, of any object.
            EXPECT_EQ(raised(core, [&] { call(toplevel, second->toValue(), "browse"); }).id, 2041)
                << c.member;
            EXPECT_EQ(raised(core, [&] { call(toplevel, second->toValue(), "save", {saved[0]}); }).id, 2041)
                << c.member;
            const std::string before = logged(core, toplevel, c.log, "types");
            player.idle(0);
            EXPECT_EQ(logged(core, toplevel, c.log, "types"), before + (before.empty() ? "" : ",") + "cancel")
                << c.member;
        }
        EXPECT_EQ(reference(first)->operation(), PlayerScript::FileReferenceObject::kIdle);
        EXPECT_EQ(core.valueToNumber(get(toplevel, get(toplevel, list->toValue(), "fileList"), "length")), 0);
        // Names a saved file may not have.
        EXPECT_EQ(
            raised(
                core,
                [&] {
                    call(toplevel, first->toValue(), "save", {textValue(core, "x"), textValue(core, "a?b")});
                })
                .id,
            2087);
        const Raised nothing =
            raised(core, [&] { call(toplevel, first->toValue(), "save", {Nerith::kNullObjectValue}); });
        EXPECT_EQ(nothing.name, "ArgumentError");
        EXPECT_EQ(nothing.message, "data");
        EXPECT_EQ(nothing.id, 0);
    });
}

// FileUploadDisable bars browses, uploads and loads, FileDownloadDisable
// downloads and saves, of remote code; a listed domain lifts the bar but for
// loads and saves; application code is never barred.
TEST_F(FileTransferTest, TheAdministratorsSettingsRefuseTransfers) {
    std::ofstream(root + "/chosen") << "x";
    const struct {
        bool upload;
        bool download;
        const char* listed;
        const char* member;
        int32_t remote;
    } cases[] = {
        {true, false, nullptr, "browse", 2086},         {true, false, "example.com", "browse", 0},
        {true, false, "other.example", "browse", 2086}, {true, false, nullptr, "upload", 2086},
        {true, false, nullptr, "load", 2086},           {true, false, "example.com", "load", 2086},
        {false, true, nullptr, "download", 2086},       {false, true, "example.com", "download", 0},
        {false, true, "example.com", "save", 2086},     {false, true, nullptr, "browse", 0},
        {true, false, nullptr, "download", 0},
    };
    for (const auto& c : cases) {
        for (const bool application : {false, true}) {
            globals.admin.fileUploadDisable = c.upload;
            globals.admin.fileDownloadDisable = c.download;
            globals.admin.fileUploadEnabledDomains.clear();
            globals.admin.fileDownloadEnabledDomains.clear();
            if (c.listed != nullptr) {
                globals.admin.fileUploadEnabledDomains.push_back(c.listed);
                globals.admin.fileDownloadEnabledDomains.push_back(c.listed);
            }
            auto body = [&](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
                Nerith::ScriptInstance* target = make(toplevel, Abc::FileReference::kClassId);
                reference(target)->setFileInfo(core.internStringUTF8((root + "/chosen").c_str()), 0, 0);
                const Nerith::TaggedValue request =
                    make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://example.com/f.txt")})
                        ->toValue();
                const Raised error = raised(core, [&] {
                    const std::string member = c.member;
                    if (member == "upload" || member == "download")
                        call(toplevel, target->toValue(), c.member, {request});
                    else if (member == "save")
                        call(toplevel, target->toValue(), c.member, {textValue(core, "x")});
                    else
                        call(toplevel, target->toValue(), c.member);
                });
                const int32_t expected = application ? 0 : c.remote;
                EXPECT_EQ(error.id == 2086, expected == 2086)
                    << c.member << " " << (c.listed != nullptr ? c.listed : "-") << " application "
                    << application << " raised " << error.id;
            };
            if (application)
                withEvents(kApplication, body);
            else
                withRemoteEvents("http://example.com/movie.swf", body);
        }
    }
}

}  // namespace
}  // namespace file_script_testing
