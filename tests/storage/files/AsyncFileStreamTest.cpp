// FileStream opened with openAsync as content code sees it: the worker reads
// ahead with "progress" and "complete", writes behind with
// "outputProgress", ends with "close" after close, and reports a file error
// by one "ioError".
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "CoreLibraryConstants.h"
#include "player/CorePlayer.h"
#include "tests/RealTimeWait.h"
#include "tests/storage/files/FileEventTestSupport.h"

namespace file_script_testing {
namespace {

class AsyncFileStreamTest : public FileEventTest {
protected:
    // A file of `size` letters a, b, c... and its path.
    std::string letters(const char* name, size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; i++)
            bytes[i] = char('a' + i % 26);
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
        return root + "/" + name;
    }
    std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A FileStream with a log of its events.
    struct Opened {
        Nerith::ScriptInstance* stream;
        Nerith::ScriptInstance* log;
    };
    static Opened newStream(PlayerAvmCore& core, ContentBlock& loaded) {
        Nerith::ScriptInstance* stream = make(loaded.toplevel, Abc::FileStream::kClassId);
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
        for (const char* type : {"progress", "outputProgress", "complete", "close", "ioError"})
            call(loaded.toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, type)});
        return {stream, log};
    }
    static void openAsync(PlayerAvmCore& core, PlayerToplevel* toplevel, const Opened& opened,
                          const std::string& path, const char* mode) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, path.c_str());
        call(toplevel, opened.stream->toValue(), "openAsync", {file->toValue(), textValue(core, mode)});
    }
    // Delivers the workers' messages until `done` holds for the logged
    // types (bounded: the worker runs on its own thread).
    static std::string pumpUntil(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 Nerith::ScriptInstance* log, const std::function<bool(const std::string&)>& done) {
        std::string types;
        for (RealTimeWait wait(std::chrono::microseconds(200)); wait.next();) {
            player.processASyncMessages(100);
            types = logged(core, toplevel, log, "types");
            if (done(types))
                break;
        }
        return types;
    }
    static std::function<bool(const std::string&)> endsWith(const char* type) {
        return [type](const std::string& types) { return types.ends_with(type); };
    }
    static double number(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* object,
                         const char* name) {
        return core.valueToNumber(get(toplevel, object->toValue(), name));
    }
};

// A missing file to read: one "ioError" 3003, no "close", and the stream
// is closed afterwards.
TEST_F(AsyncFileStreamTest, AMissingFileGivesOneIOErrorAndNoClose) {
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        const Opened opened = newStream(core, loaded);
        openAsync(core, toplevel, opened, root + "/missing", "read");
        EXPECT_EQ(pumpUntil(player, core, toplevel, opened.log, endsWith("ioError")), "ioError");
        EXPECT_NE(logged(core, toplevel, opened.log, "texts").find("errorID=3003"), std::string::npos);
        // Nothing follows, not even after close.
        call(toplevel, opened.stream->toValue(), "close");
        for (int pass = 0; pass < 50; pass++) {
            player.processASyncMessages(100);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(logged(core, toplevel, opened.log, "types"), "ioError");
        EXPECT_EQ(raised(core, [&] { call(toplevel, opened.stream->toValue(), "readByte"); }).id, 2029);
    });
}

// The whole file is read ahead: "progress" up to its size, then
// "complete"; the bytes read back equal the file's; "close" follows close.
TEST_F(AsyncFileStreamTest, AFileIsReadAheadWhole) {
    const std::string path = letters("read.bin", 20000);
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        const Opened opened = newStream(core, loaded);
        openAsync(core, toplevel, opened, path, "read");
        const std::string types = pumpUntil(player, core, toplevel, opened.log, endsWith("complete"));
        EXPECT_TRUE(types.starts_with("progress")) << types;
        EXPECT_TRUE(types.ends_with("progress,complete")) << types;
        const std::string texts = logged(core, toplevel, opened.log, "texts");
        EXPECT_NE(texts.find("bytesLoaded=20000 bytesTotal=20000"), std::string::npos) << texts;
        EXPECT_EQ(number(core, toplevel, opened.stream, "bytesAvailable"), 20000);
        EXPECT_EQ(textOf(core, call(toplevel, opened.stream->toValue(), "readUTFBytes", {core.intToValue(3)})),
                  "abc");
        // Moving to the position it has drops the queue, which is read again
        // (once readAhead lets the worker).
        set(toplevel, opened.stream->toValue(), "readAhead", core.intToValue(0));
        set(toplevel, opened.stream->toValue(), "position", core.intToValue(3));
        EXPECT_EQ(number(core, toplevel, opened.stream, "bytesAvailable"), 0);
        set(toplevel, opened.stream->toValue(), "readAhead", core.intToValue(100));
        pumpUntil(player, core, toplevel, opened.log,
                  [&](const std::string&) { return number(core, toplevel, opened.stream, "bytesAvailable") > 0; });
        EXPECT_EQ(textOf(core, call(toplevel, opened.stream->toValue(), "readUTFBytes", {core.intToValue(2)})),
                  "de");
        EXPECT_EQ(raised(core, [&] { call(toplevel, opened.stream->toValue(), "writeByte", {core.intToValue(1)}); })
                      .id,
                  2029);
        call(toplevel, opened.stream->toValue(), "close");
        const std::string closed = pumpUntil(player, core, toplevel, opened.log, endsWith("close"));
        EXPECT_TRUE(closed.ends_with(",close")) << closed;
        EXPECT_EQ(closed.find("close"), closed.size() - 5) << closed;
        EXPECT_EQ(raised(core, [&] { call(toplevel, opened.stream->toValue(), "readByte"); }).id, 2029);
    });
}

// readAhead 0 reads nothing ahead: every read is short; raising it starts
// the reading. Infinity reads back as Infinity; a negative value 2006.
TEST_F(AsyncFileStreamTest, ReadAheadBoundsTheQueue) {
    const std::string path = letters("ahead.bin", 100);
    withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                 ContentBlock& loaded) {
        const Opened opened = newStream(core, loaded);
        EXPECT_EQ(number(core, toplevel, opened.stream, "readAhead"), std::numeric_limits<double>::infinity());
        EXPECT_EQ(raised(core, [&] { set(toplevel, opened.stream->toValue(), "readAhead", core.intToValue(-1)); })
                      .id,
                  2006);
        set(toplevel, opened.stream->toValue(), "readAhead", core.intToValue(0));
        openAsync(core, toplevel, opened, path, "read");
        for (int pass = 0; pass < 100; pass++) {
            player.processASyncMessages(100);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(number(core, toplevel, opened.stream, "bytesAvailable"), 0);
        EXPECT_EQ(raised(core, [&] { call(toplevel, opened.stream->toValue(), "readByte"); }).id, 2030);
        set(toplevel, opened.stream->toValue(), "readAhead", core.intToValue(10));
        pumpUntil(player, core, toplevel, opened.log,
                  [](const std::string& types) { return types.find("progress") != std::string::npos; });
        EXPECT_GE(number(core, toplevel, opened.stream, "bytesAvailable"), 10);
        EXPECT_EQ(textOf(core, call(toplevel, opened.stream->toValue(), "readUTFBytes", {core.intToValue(10)})),
                  "abcdefghij");
        call(toplevel, opened.stream->toValue(), "close");
        pumpUntil(player, core, toplevel, opened.log, endsWith("close"));
    });
}

// Writes go out behind with "outputProgress" (0 bytes pending at the end),
// "close" once all is written; append adds at the end, update writes where
// the position is.
TEST_F(AsyncFileStreamTest, WritesAreWrittenBehindThenClosed) {
    const struct {
        const char* mode;
        const char* before;  // null: no file
        const char* written;
        int32_t position;  // -1: none set
        const char* after;
    } cases[] = {
        {"write", "old contents", "fresh", -1, "fresh"},
        {"append", "0123", "45", -1, "012345"},
        {"update", "0123456789", "ab", 4, "0123ab6789"},
        {"write", nullptr, "new", -1, "new"},
    };
    for (const auto& c : cases) {
        const std::string path = root + "/out/written.txt";
        std::filesystem::remove_all(root + "/out");
        if (c.before != nullptr) {
            std::filesystem::create_directories(root + "/out");
            std::ofstream(path) << c.before;
        }
        withEvents(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                     ContentBlock& loaded) {
            const Opened opened = newStream(core, loaded);
            openAsync(core, toplevel, opened, path, c.mode);
            if (c.position >= 0)
                set(toplevel, opened.stream->toValue(), "position", core.intToValue(c.position));
            call(toplevel, opened.stream->toValue(), "writeUTFBytes", {textValue(core, c.written)});
            call(toplevel, opened.stream->toValue(), "close");
            const std::string types = pumpUntil(player, core, toplevel, opened.log, endsWith("close"));
            EXPECT_TRUE(types.ends_with("outputProgress,close")) << c.mode << ": " << types;
            const std::string texts = logged(core, toplevel, opened.log, "texts");
            const std::string total = "bytesPending=0 bytesTotal=" + std::to_string(std::strlen(c.written));
            EXPECT_NE(texts.find(total), std::string::npos) << c.mode << ": " << texts;
            EXPECT_EQ(contents(path), c.after) << c.mode;
        });
    }
}

}  // namespace
}  // namespace file_script_testing
