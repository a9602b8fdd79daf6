// FileReference's uploads against the loopback server: the form (or the
// file alone) arrives whole, the events follow the answer, and a refused
// URL check sends nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "storage/files/FileReferenceObject.h"
#include "tests/RealTimeWait.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/storage/files/FileEventTestSupport.h"

namespace file_script_testing {
namespace {

class FileUploadTest : public FileEventTest {
protected:
    std::string letters(const char* name, size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; i++)
            bytes[i] = char('a' + i % 26);
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
        return bytes;
    }
    // A log of every event an upload may give.
    static Nerith::ScriptInstance* uploadLog(PlayerAvmCore& core, ContentBlock& loaded,
                                             Nerith::ScriptInstance* target) {
        Nerith::ScriptInstance* log = eventLog(core, loaded, target);
        for (const char* type : {"httpResponseStatus", "httpStatus", "uploadCompleteData", "securityError"})
            call(loaded.toplevel, log->toValue(), "listenFor", {target->toValue(), textValue(core, type)});
        return log;
    }
    // Idle passes until the upload has ended (bounded); the types heard,
    // "progress" left out (how many depends on the passes).
    static std::string idleUntilUploadEnded(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            Nerith::ScriptInstance* log) {
        std::string types;
        for (RealTimeWait wait(std::chrono::microseconds(200)); wait.next();) {
            player.idle(0);
            types = logged(core, toplevel, log, "types");
            if (types.find("complete") != std::string::npos || types.find("ioError") != std::string::npos ||
                types.find("securityError") != std::string::npos)
                break;
        }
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
    static Nerith::TaggedValue request(PlayerAvmCore& core, PlayerToplevel* toplevel, const std::string& url,
                                       const char* method, const char* data = nullptr) {
        const Nerith::TaggedValue made =
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, url.c_str())})->toValue();
        set(toplevel, made, "method", textValue(core, method));
        if (data != nullptr)
            set(toplevel, made, "data", textValue(core, data));
        return made;
    }
};

TEST_F(FileUploadTest, TheFormArrivesWholeAndTheAnswerIsReported) {
    net_testing::LoopbackHttpServer server;
    server.serve("/up", "text/plain", "thanks");
    const std::string bytes = letters("photo.jpg", 100000);
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/photo.jpg").c_str());
        Nerith::ScriptInstance* log = uploadLog(core, loaded, file);
        call(toplevel, file->toValue(), "upload",
             {request(core, toplevel, server.url("127.0.0.1", "/up"), "POST", "user=ann&id=7")});
        EXPECT_EQ(reference(file)->operation(), PlatformFileReference::kUpload);
        EXPECT_EQ(idleUntilUploadEnded(player, core, toplevel, log),
                  "open,httpResponseStatus,complete,uploadCompleteData");
        const std::string texts = logged(core, toplevel, log, "texts");
        EXPECT_NE(texts.find("bytesLoaded=100000 bytesTotal=100000"), std::string::npos) << texts;
        EXPECT_NE(texts.find("thanks"), std::string::npos) << texts;
        EXPECT_EQ(reference(file)->operation(), FileReferenceObject::kIdle);
    });
    ASSERT_EQ(server.requestBodies().size(), 1u);
    const std::string body = server.requestBodies()[0];
    const std::string head = server.requestHeads()[0];
    const size_t boundaryAt = head.find("boundary=");
    ASSERT_NE(boundaryAt, std::string::npos) << head;
    const std::string boundary = head.substr(boundaryAt + 9, head.find("\r\n", boundaryAt) - boundaryAt - 9);
    EXPECT_EQ(boundary.size(), 40u);
    EXPECT_NE(head.find("Content-Length: " + std::to_string(body.size())), std::string::npos);
    const std::string expectedHead = "--" + boundary +
                                     "\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\nphoto.jpg\r\n--" +
                                     boundary + "\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann\r\n--" +
                                     boundary + "\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n7\r\n--" +
                                     boundary +
                                     "\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"photo.jpg\""
                                     "\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::string expectedTail = "\r\n--" + boundary +
                                     "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n--" +
                                     boundary + "--";
    EXPECT_TRUE(body == expectedHead + bytes + expectedTail);
}

struct AnswerCase {
    const char* response;  // null: 404
    bool unencoded;
    const char* types;
};

TEST_F(FileUploadTest, FailedAnswersGiveStatusAndIOError) {
    const AnswerCase cases[] = {
        {nullptr, false, "open,httpResponseStatus,httpStatus,uploadCompleteData,ioError"},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 3\r\n\r\nbad", true,
         "open,httpResponseStatus,httpStatus,uploadCompleteData,ioError"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", true,
         "open,httpResponseStatus,complete"},
    };
    for (const AnswerCase& c : cases) {
        net_testing::LoopbackHttpServer server;
        if (c.response != nullptr)
            server.respond("/up", c.response);
        const std::string bytes = letters("notes.txt", 5);
        withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     ContentBlock& loaded) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/notes.txt").c_str());
            Nerith::ScriptInstance* log = uploadLog(core, loaded, file);
            call(toplevel, file->toValue(), c.unencoded ? "uploadUnencoded" : "upload",
                 {request(core, toplevel, server.url("127.0.0.1", "/up"), "POST")});
            EXPECT_EQ(idleUntilUploadEnded(player, core, toplevel, log), c.types) << c.types;
            const std::string texts = logged(core, toplevel, log, "texts");
            if (std::string(c.types).ends_with("ioError")) {
                EXPECT_NE(texts.find("2038"), std::string::npos) << texts;
            }
        });
        ASSERT_EQ(server.requestBodies().size(), 1u);
        if (c.unencoded) {
            EXPECT_EQ(server.requestBodies()[0], bytes) << "the file alone";
        }
    }
}

// A file gone before the upload starts ends in "ioError" 2038 with nothing
// sent; a URL the caller may not send to ends in "securityError" 2049,
// without "open".
TEST_F(FileUploadTest, NothingIsSentForAMissingFileOrARefusedCheck) {
    net_testing::LoopbackHttpServer server;
    server.serve("/up", "text/plain", "thanks");
    letters("gone.txt", 5);
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/gone.txt").c_str());
        Nerith::ScriptInstance* log = uploadLog(core, loaded, file);
        std::remove((root + "/gone.txt").c_str());
        call(toplevel, file->toValue(), "upload",
             {request(core, toplevel, server.url("127.0.0.1", "/up"), "POST")});
        EXPECT_EQ(idleUntilUploadEnded(player, core, toplevel, log), "ioError");
        // With the form around it, a file a little under 2 GiB no longer
        // fits the request's 32-bit length (a sparse file: nothing is read).
        const std::string large = root + "/large.bin";
        std::ofstream(large).close();
        ASSERT_EQ(::truncate(large.c_str(), 0x7FFFFF00), 0);
        Nerith::ScriptInstance* big = newFile(core, toplevel, large.c_str());
        Nerith::ScriptInstance* bigLog = uploadLog(core, loaded, big);
        call(toplevel, big->toValue(), "upload",
             {request(core, toplevel, server.url("127.0.0.1", "/up"), "POST")});
        EXPECT_EQ(idleUntilUploadEnded(player, core, toplevel, bigLog), "ioError");
        std::remove(large.c_str());
    });
    letters("chosen.txt", 5);
    withRemoteEvents("http://example.com/movie.swf", [&](CTPlayer& player, PlayerAvmCore& core,
                                                         PlayerToplevel* toplevel, ContentBlock& loaded) {
        Nerith::ScriptInstance* file = make(toplevel, Abc::FileReference::kClassId);
        reference(file)->setFileInfo(core.internStringUTF8((root + "/chosen.txt").c_str()), PlayerScript::kFilePermissionUpload,
                                     0);
        Nerith::ScriptInstance* log = uploadLog(core, loaded, file);
        // Remote content may not reach local files.
        call(toplevel, file->toValue(), "upload", {request(core, toplevel, "file:///tmp/up", "POST")});
        EXPECT_EQ(reference(file)->operation(), PlatformFileReference::kUpload);
        EXPECT_EQ(idleUntilUploadEnded(player, core, toplevel, log), "securityError");
        EXPECT_EQ(reference(file)->operation(), FileReferenceObject::kIdle);
        EXPECT_NE(logged(core, toplevel, log, "texts").find("2049"), std::string::npos);
    });
    for (const std::string& line : server.requestLines())
        EXPECT_EQ(line.find("/up"), std::string::npos) << line;
}

}  // namespace
}  // namespace file_script_testing
