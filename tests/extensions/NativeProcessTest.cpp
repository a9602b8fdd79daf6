// NativeProcess as script uses it. The program registers no task handler,
// so every executable is refused; the tests register handlers of their own
// (functions on task threads, pipes as their streams) and see output,
// input, closes and exits. No child process starts.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "ExtensionTestsConstants.h"
#include "PlayerLibraryConstants.h"
#include "extensions/process/NativeProcessObject.h"
#include "platform/ios/system/CTTask.h"
#include "platform/ios/system/TaskHandler.h"
#include "tests/RealTimeWait.h"
#include "tests/extensions/ExtensionTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"

namespace extension_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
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
// to standard error and answers 3; "flood" writes 1 MiB, "forty" 40 KiB;
// "cat" copies its input; "read" reads its input until it ends.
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
        for (int i = 0; i < (path == "/test/flood" ? 1024 : 40); i++)
            if (!writeAll(descriptors[1], block.data(), block.size()))
                return 1;
        floodWritten = true;
        return 0;
    }
    char block[512];
    ssize_t n;
    while (!CTTask::currentTaskIsCancelled() && (n = ::read(descriptors[0], block, sizeof block)) > 0)
        if (path == "/test/cat")
            writeAll(descriptors[1], block, size_t(n));
    return 0;
}

const NativeExtensionTaskHandler kTestHandler{&acceptsTestPaths, &runTestTask};

const std::vector<const char*> kAllEvents = {"standardOutputData",    "standardErrorData",
                                             "standardInputProgress", "standardOutputClose",
                                             "standardErrorClose",    "standardInputClose",
                                             "standardOutputIoError", "standardErrorIoError",
                                             "standardInputIoError",  "exit"};

class NativeProcessTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        floodWritten = false;
    }
    void TearDown() override {
        unregisterTaskHandler(&kTestHandler);
        ExtensionTest::TearDown();
    }
};

struct ProcessScene {
    ExtensionScene& scene;

    TaggedValue make(uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(classId);
        std::vector<TaggedValue> argv{cls->toValue()};
        argv.insert(argv.end(), args.begin(), args.end());
        return cls->construct(uint32_t(args.size()), argv.data());
    }
    TaggedValue file(const char* path) { return make(Abc::File::kClassId, {scene.string(path)}); }
    void set(TaggedValue object, const char* name, TaggedValue value) {
        scene.toplevel->setPublicProperty(object, scene.core.internCString(name), value);
    }
    // A startup info of the executable and arguments.
    TaggedValue info(const char* executable, std::vector<const char*> arguments = {}) {
        const TaggedValue startup = make(Abc::NativeProcessStartupInfo::kClassId);
        set(startup, "executable", file(executable));
        const TaggedValue vector = scene.property(startup, "arguments");
        for (const char* argument : arguments)
            scene.callMethod(vector, "push",
                             {argument != nullptr ? scene.string(argument) : Nerith::kNullStringValue});
        return startup;
    }
    // A new NativeProcess and an EventLog hearing every event of it.
    TaggedValue process(TaggedValue& log, const std::vector<const char*>& types = kAllEvents) {
        const TaggedValue process = make(Abc::NativeProcess::kClassId);
        namespace Globals = ExtensionTests::Script_ExtensionsTest::Global::Name;
        const TaggedValue cls = scene.block.toplevel->getProperty(
            scene.block.global->toValue(), &scene.block.block->pool->buildNameTable()->at(Globals::EventLog),
            scene.block.toplevel->dispatchTableOfValue(scene.block.global->toValue()));
        TaggedValue argv[] = {cls};
        log = scene.toplevel->constructValue(cls, 0, argv);
        Nerith::CallFrameScope frame(&scene.core, scene.core.newCodeContext(scene.block.content));
        for (const char* type : types)
            scene.callMethod(process, "addEventListener",
                             {scene.string(type), scene.property(log, "record")});
        return process;
    }
    std::vector<std::string> entries(TaggedValue log) {
        ScriptInstance* list = Nerith::scriptObjectOf(scene.property(log, "entries"));
        std::vector<std::string> result;
        for (uint32_t i = 0; i < list->getLengthValue(); i++)
            result.push_back(text(scene.core.valueToString(list->getIndexedProperty(i))));
        return result;
    }
    // Delivers the player's messages until the log holds an entry with
    // `what` (bounded).
    bool until(TaggedValue log, const char* what) {
        for (RealTimeWait wait(2ms); wait.next();) {
            scene.drain();
            for (const std::string& entry : entries(log))
                if (entry.find(what) != std::string::npos)
                    return true;
        }
        return false;
    }
    double number(TaggedValue object, const char* name) {
        return scene.core.valueToNumber(scene.property(object, name));
    }
    Raised raisedBy(const std::function<void()>& body) { return raised(scene.core, body); }
};

// Where in the log the first entry with `what` stands (the size when none).
size_t indexOf(const std::vector<std::string>& entries, const char* what) {
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].find(what) != std::string::npos)
            return i;
    return entries.size();
}

TEST_F(NativeProcessTest, WithoutHandlersEveryExecutableRaises3214) {
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        const TaggedValue processClass = scene.toplevel->playerClass(Abc::NativeProcess::kClassId)->toValue();
        EXPECT_EQ(scene.property(processClass, "isSupported"), Nerith::kTrueValue);
        const TaggedValue startup = s.make(Abc::NativeProcessStartupInfo::kClassId);
        for (const char* path : {"/bin/cat", "/test/echo"})
            EXPECT_EQ(s.raisedBy([&] { s.set(startup, "executable", s.file(path)); }).id, 3214) << path;
        EXPECT_EQ(scene.property(startup, "executable"), Nerith::kNullObjectValue) << "nothing stored";
        TaggedValue log;
        const TaggedValue process = s.process(log);
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(process, "start", {startup}); }).id, 3214);
        EXPECT_EQ(scene.property(process, "running"), Nerith::kFalseValue);
    });
}

TEST_F(NativeProcessTest, TheStartChecksItsInfoItsArgumentsAndThatNothingRuns) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        char path[] = "/tmp/processWorkingXXXXXX";
        const int descriptor = ::mkstemp(path);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
        const TaggedValue startup = s.make(Abc::NativeProcessStartupInfo::kClassId);
        EXPECT_EQ(s.raisedBy([&] { s.set(startup, "workingDirectory", s.file(path)); }).id, 3215);
        ::unlink(path);
        TaggedValue log;
        const TaggedValue process = s.process(log);
        const Raised nullArgument = s.raisedBy([&] {
            scene.callMethod(process, "start", {s.info("/test/read", {"x", nullptr})});
        });
        EXPECT_EQ(nullArgument.id, 2007);
        EXPECT_NE(nullArgument.message.find("arg"), std::string::npos) << nullArgument.message;
        scene.callMethod(process, "start", {s.info("/test/read")});
        EXPECT_EQ(scene.property(process, "running"), Nerith::kTrueValue);
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(process, "start", {s.info("/test/read")}); }).id, 3213);
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(process, "start", {Nerith::kNullObjectValue}); }).id,
                  3213);
        scene.callMethod(process, "closeInput", {});
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));
        EXPECT_EQ(scene.property(process, "running"), Nerith::kFalseValue);
    });
}

TEST_F(NativeProcessTest, AnEchoGivesItsDataThenBothClosesThenItsExitCode) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue process = s.process(log);
        scene.callMethod(process, "start", {s.info("/test/echo", {"a", "b"})});
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));
        const std::vector<std::string> entries = s.entries(log);
        EXPECT_NE(entries.back().find("exitCode=3"), std::string::npos) << entries.back();
        EXPECT_LT(indexOf(entries, "standardOutputData"), indexOf(entries, "standardOutputClose"));
        EXPECT_LT(indexOf(entries, "standardErrorData"), indexOf(entries, "standardErrorClose"));
        // The two pipes close on their own: which close is seen first
        // depends on the task thread, but both come before the exit.
        EXPECT_LT(indexOf(entries, "standardOutputClose"), entries.size() - 1);
        EXPECT_LT(indexOf(entries, "standardErrorClose"), entries.size() - 1);
        EXPECT_EQ(indexOf(entries, "standardInputClose"), entries.size()) << "only an explicit closeInput";
        EXPECT_EQ(scene.property(process, "running"), Nerith::kFalseValue);

        // The output stays readable after the exit; reads past it raise.
        const TaggedValue output = scene.property(process, "standardOutput");
        EXPECT_EQ(s.number(output, "bytesAvailable"), 3);
        const TaggedValue array = scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                                      ->constructNoArguments()
                                      ->toValue();
        EXPECT_EQ(s.raisedBy([&] {
                       scene.callMethod(output, "readBytes",
                                        {array, scene.core.intToValue(0), scene.core.intToValue(10)});
                   }).id,
                  2030);
        EXPECT_EQ(s.number(output, "bytesAvailable"), 3) << "nothing consumed";
        scene.callMethod(output, "readBytes", {array});
        EXPECT_EQ(s.number(array, "length"), 3) << "a zero length takes all";
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(output, "readByte", {}); }).id, 3212);
    });
}

TEST_F(NativeProcessTest, PipesBeforeTheStartRaise3212AndCheckTheirEndian) {
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue process = s.process(log);
        const TaggedValue output = scene.property(process, "standardOutput");
        EXPECT_EQ(s.number(output, "bytesAvailable"), 0);
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(output, "readByte", {}); }).id, 3212);
        const Raised endian = s.raisedBy([&] { s.set(output, "endian", scene.string("BigEndian")); });
        EXPECT_EQ(endian.id, 2008);
        EXPECT_NE(endian.message.find("type"), std::string::npos) << endian.message;
        const TaggedValue input = scene.property(process, "standardInput");
        EXPECT_EQ(s.raisedBy([&] { scene.callMethod(input, "writeInt", {scene.core.intToValue(1)}); }).id,
                  3212);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(input, "endian"))), "bigEndian");
    });
}

TEST_F(NativeProcessTest, OutputNobodyListensForIsDropped) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue process = s.process(log, {"exit"});
        scene.callMethod(process, "start", {s.info("/test/echo", {"dropped"})});
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));
        EXPECT_EQ(s.number(scene.property(process, "standardOutput"), "bytesAvailable"), 0);
    });
}

TEST_F(NativeProcessTest, EachWriteCallIsOneJobAndAWriteAfterCloseInputFailsAtOnce) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue process = s.process(log);
        scene.callMethod(process, "start", {s.info("/test/cat")});
        const TaggedValue input = scene.property(process, "standardInput");
        scene.callMethod(input, "writeUTF", {scene.string("")});
        scene.callMethod(input, "writeInt", {scene.core.intToValue(7)});
        ASSERT_TRUE(s.until(log, "bytesLoaded=4"));
        std::vector<std::string> entries = s.entries(log);
        EXPECT_LT(indexOf(entries, "bytesLoaded=2 bytesTotal=0"),
                  indexOf(entries, "bytesLoaded=4 bytesTotal=0"));
        scene.callMethod(process, "closeInput", {});
        const size_t before = s.entries(log).size();
        scene.callMethod(input, "writeByte", {scene.core.intToValue(1)});
        entries = s.entries(log);
        ASSERT_EQ(entries.size(), before + 1) << "at once, from the write call";
        EXPECT_NE(entries.back().find("standardInputIoError"), std::string::npos) << entries.back();
        EXPECT_NE(entries.back().find("errorID=3218"), std::string::npos) << entries.back();
        EXPECT_NE(indexOf(entries, "standardInputClose"), entries.size());
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));
        EXPECT_EQ(s.number(scene.property(process, "standardOutput"), "bytesAvailable"), 6);
    });
}

TEST_F(NativeProcessTest, AnExitOfAHandlerBlockedReadingGivesExitWithNaN) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue process = s.process(log);
        scene.callMethod(process, "start", {s.info("/test/read")});
        scene.callMethod(process, "exit", {});
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));
        EXPECT_NE(s.entries(log).back().find("exitCode=NaN"), std::string::npos) << s.entries(log).back();
    });
}

TEST_F(NativeProcessTest, UnreadOutputStopsAt32768AndOutputLeftAtTheEndIsAllBuffered) {
    registerTaskHandler(&kTestHandler);
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        const TaggedValue flood = s.process(log);
        scene.callMethod(flood, "start", {s.info("/test/flood")});
        const TaggedValue output = scene.property(flood, "standardOutput");
        for (RealTimeWait wait(2ms); wait.next() && s.number(output, "bytesAvailable") < 32768;)
            scene.drain();
        std::this_thread::sleep_for(50ms);
        scene.drain();
        EXPECT_EQ(s.number(output, "bytesAvailable"), 32768);
        EXPECT_FALSE(floodWritten) << "the handler is blocked";
        scene.callMethod(flood, "exit", {Nerith::kTrueValue});
        ASSERT_TRUE(s.until(log, "NativeProcessExitEvent"));

        TaggedValue fortyLog;
        const TaggedValue forty = s.process(fortyLog);
        scene.callMethod(forty, "start", {s.info("/test/forty")});
        ASSERT_TRUE(s.until(fortyLog, "NativeProcessExitEvent"));
        EXPECT_EQ(s.number(scene.property(forty, "standardOutput"), "bytesAvailable"), 40 * 1024);
    });
}

TEST_F(NativeProcessTest, EscapingQuotesAndEnclosesAnArgumentWithASpace) {
    withExtensions([&](ExtensionScene& scene) {
        ProcessScene s{scene};
        TaggedValue log;
        auto* process =
            static_cast<PlayerScript::NativeProcessObject*>(Nerith::scriptObjectOf(s.process(log)));
        EXPECT_EQ(text(process->escapeArgumentIfNeeded(scene.core.internCString("a \"b\""))),
                  "\"a \\\"b\\\"\"");
        EXPECT_EQ(text(process->escapeArgumentIfNeeded(scene.core.internCString("plain"))), "plain");
    });
}

}  // namespace
}  // namespace extension_testing
