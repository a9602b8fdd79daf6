// The task process: handlers registered by the test run on task threads
// with pipes as their streams; the I/O loop fills the output buffers and
// reports data, closes and the exit; standard input is written as the job
// queue would; exits and detaches end the loop. No child process starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ios/system/CTTask.h"
#include "platform/ios/system/OSXProcess.h"
#include "platform/ios/system/TaskHandler.h"
#include "tests/RealTimeWait.h"

namespace {

using namespace std::chrono_literals;

std::atomic<bool> floodWritten{false};

bool writeAll(int descriptor, const char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(descriptor, bytes, n);
        if (written <= 0)
            return false;
        bytes += written;
        n -= size_t(written);
    }
    return true;
}

int acceptsTestPaths(const NativeExtensionTaskHandler*, const char* path) {
    return std::strncmp(path, "/test/", 6) == 0;
}

// By launch path: "echo" writes its arguments to standard output and "e"
// to standard error, answering 3; "flood" writes 1 MiB; "forty" 40 KiB;
// "cat" copies its input; "read" reads its input until it ends or the task
// is cancelled; "quit" returns at once.
int runTestTask(const NativeExtensionTaskHandler*, const char*, const int descriptors[3], int argc,
                const char* const* argv) {
    const std::string path = argv[0];
    if (path == "/test/echo") {
        std::string line;
        for (int i = 1; i < argc; i++)
            line += std::string(i > 1 ? " " : "") + argv[i];
        writeAll(descriptors[1], line.data(), line.size());
        writeAll(descriptors[2], "e", 1);
        return 3;
    }
    if (path == "/test/flood" || path == "/test/forty") {
        const std::string block(1024, 'f');
        const int blocks = path == "/test/flood" ? 1024 : 40;
        for (int i = 0; i < blocks; i++)
            if (!writeAll(descriptors[1], block.data(), block.size()))
                return 1;
        floodWritten = true;
        return 0;
    }
    if (path == "/test/cat" || path == "/test/read") {
        char block[512];
        ssize_t n;
        while (!CTTask::currentTaskIsCancelled() && (n = ::read(descriptors[0], block, sizeof block)) > 0)
            if (path == "/test/cat")
                writeAll(descriptors[1], block, size_t(n));
        return 0;
    }
    return 0;
}

const NativeExtensionTaskHandler kTestHandler{&acceptsTestPaths, &runTestTask};

// What the loop tells, in order; thread-safe.
struct EventLog : ProcessListener {
    std::mutex lock;
    std::vector<std::string> events;
    void add(std::string event) {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(std::move(event));
    }
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> hold(lock);
        return events;
    }
    void standardOutputData(uint32_t) override { add("out"); }
    void standardOutputClosed() override { add("outClose"); }
    void standardOutputReadError() override { add("outError"); }
    void standardErrorData(uint32_t) override { add("err"); }
    void standardErrorReadError() override { add("errError"); }
    void standardErrorClosed() override { add("errClose"); }
    void exited(double status) override { add("exit " + std::to_string(int(status))); }
};

class TaskProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTaskHandler(&kTestHandler);
        floodWritten = false;
        process.standardOutput().setBuffer(&out);
        process.standardError().setBuffer(&err);
    }
    void TearDown() override {
        if (loop.joinable()) {
            process.detach();
            loop.join();
        }
        unregisterTaskHandler(&kTestHandler);
    }

    bool start(const char* path, std::vector<std::string> arguments = {}) {
        if (!process.start(path, arguments, ""))
            return false;
        loop = std::thread([this] { process.runIoLoop(&log); });
        return true;
    }
    // The loop's end, waited for a bounded time.
    bool finished() {
        for (RealTimeWait wait(5ms); wait.next() && !loopDone();) {
        }
        if (!loopDone())
            return false;
        loop.join();
        return true;
    }
    bool loopDone() { return !process.isRunning(); }
    template <class Condition>
    static bool eventually(Condition condition) {
        for (RealTimeWait wait(5ms); wait.next();)
            if (condition())
                return true;
        return false;
    }
    std::string readAll(PipeBuffer& buffer) {
        std::string bytes(buffer.count(), '\0');
        buffer.take(bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    PipeBuffer out;
    PipeBuffer err;
    CTTaskProcess process;
    EventLog log;
    std::thread loop;
};

TEST(TaskHandlerTest, WithoutHandlersNoFileIsAnExecutable) {
    EXPECT_FALSE(findTaskHandlerForFile("/bin/cat"));
    CTTaskProcess process;
    EXPECT_FALSE(process.start("/bin/cat", {}, "")) << "no handler, nothing launched";
    EXPECT_FALSE(process.isRunning());
}

TEST_F(TaskProcessTest, AnEchoGivesItsDataThenBothClosesThenItsExitStatus) {
    EXPECT_TRUE(findTaskHandlerForFile("/test/echo"));
    ASSERT_TRUE(start("/test/echo", {"a", "b"}));
    EXPECT_FALSE(process.start("/test/echo", {}, "")) << "a process starts once";
    ASSERT_TRUE(finished());
    EXPECT_EQ(readAll(out), "a b");
    EXPECT_EQ(readAll(err), "e");
    std::vector<std::string> events = log.snapshot();
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events.back(), "exit 3");
    const auto at = [&](const char* event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_LT(at("out"), at("outClose"));
    EXPECT_LT(at("err"), at("errClose"));
    // Each pipe's close is told once, after its data; the two pipes' closes
    // come in the order the loop sees them (a pass can read standard
    // output's data just before its writer closes and standard error's end
    // just after), so no order between them is promised.
    EXPECT_EQ(std::count(events.begin(), events.end(), "outClose"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "errClose"), 1);
}

TEST_F(TaskProcessTest, UnreadOutputFillsTheBufferAndBlocksTheHandlerUntilRead) {
    ASSERT_TRUE(start("/test/flood"));
    ASSERT_TRUE(eventually([&] { return out.count() == PipeBuffer::kPipeCapacity; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(out.count(), PipeBuffer::kPipeCapacity) << "the loop stops reading a full buffer";
    EXPECT_FALSE(floodWritten) << "the handler is blocked in its write";
    EXPECT_TRUE(process.isRunning());
    // Reading everything lets the whole 1 MiB through.
    size_t total = 0;
    std::string block(8192, '\0');
    ASSERT_TRUE(eventually([&] {
        while (out.count() > 0) {
            const uint32_t n = std::min<uint32_t>(out.count(), uint32_t(block.size()));
            out.take(block.data(), n);
            total += n;
        }
        return total == 1024u * 1024u;
    }));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(floodWritten);
}

TEST_F(TaskProcessTest, OutputLeftInThePipeAtTheEndIsAllBufferedBeforeTheExit) {
    ASSERT_TRUE(start("/test/forty"));
    ASSERT_TRUE(finished());
    EXPECT_EQ(out.count(), 40u * 1024u) << "drained past the capacity";
    EXPECT_EQ(log.snapshot().back(), "exit 0");
}

TEST_F(TaskProcessTest, StandardInputReachesTheTaskAndItsCloseEndsTheTask) {
    ASSERT_TRUE(start("/test/cat"));
    const char text[] = "hello";
    EXPECT_TRUE(process.standardInput().write(reinterpret_cast<const uint8_t*>(text), 5));
    ASSERT_TRUE(eventually([&] { return out.count() == 5; }));
    process.standardInput().close();
    EXPECT_TRUE(process.standardInput().isClosed());
    EXPECT_FALSE(process.standardInput().write(reinterpret_cast<const uint8_t*>(text), 5));
    ASSERT_TRUE(finished());
    EXPECT_EQ(readAll(out), "hello");
    EXPECT_EQ(log.snapshot().back(), "exit 0");
}

// The reader is gone: the write fails (no signal ends the program).
TEST_F(TaskProcessTest, AWriteToATaskThatNoLongerReadsFails) {
    ASSERT_TRUE(start("/test/quit"));
    ASSERT_TRUE(eventually([&] { return log.snapshot().size() >= 3; }));
    const std::string bytes(100000, 'x');
    EXPECT_FALSE(process.standardInput().write(reinterpret_cast<const uint8_t*>(bytes.data()), 100000));
    ASSERT_TRUE(finished());
}

TEST_F(TaskProcessTest, AnExitRequestEndsTheLoopWithoutAStatusAndUnblocksAReadingHandler) {
    ASSERT_TRUE(start("/test/read"));
    std::this_thread::sleep_for(20ms);
    process.exit(false);
    ASSERT_TRUE(finished());
    for (const std::string& event : log.snapshot())
        EXPECT_EQ(event.rfind("exit", 0), std::string::npos) << "no exit status";
}

TEST_F(TaskProcessTest, ADetachEndsTheLoopOfARunningTask) {
    ASSERT_TRUE(start("/test/read"));
    process.detach();
    EXPECT_TRUE(process.isDetached());
    ASSERT_TRUE(finished());
    EXPECT_TRUE(log.snapshot().empty());
}

}  // namespace
