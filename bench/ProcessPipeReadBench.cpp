// Reading a native process's output: 64 MiB that a task handler writes,
// taken out of the pipe buffer in reads of up to 64 KiB each time the I/O
// loop reports data (as script reads on each data event),
// beside a plain pipe read in 64 KiB reads from a writer thread. The
// process path adds the loop's select and the ring's copy; it should stay
// within 1.5 times the plain read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ios/system/OSXProcess.h"
#include "platform/ios/system/TaskHandler.h"

namespace {

constexpr size_t kTotal = 64u << 20;
constexpr size_t kBlock = 64u << 10;

void writeAll(int descriptor, size_t total) {
    const std::vector<char> block(kBlock, 'x');
    for (size_t done = 0; done < total;) {
        const ssize_t written = ::write(descriptor, block.data(), std::min(kBlock, total - done));
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

int acceptsAll(const NativeExtensionTaskHandler*, const char*) {
    return 1;
}

int writeOutput(const NativeExtensionTaskHandler*, const char*, const int descriptors[3], int,
                const char* const*) {
    writeAll(descriptors[1], kTotal);
    return 0;
}

const NativeExtensionTaskHandler kWriter{&acceptsAll, &writeOutput};

// Tells the reader that output arrived, as the data message tells script.
struct DataSignal : ProcessListener {
    std::mutex lock;
    std::condition_variable arrived;
    bool pending = false;
    void waitForData() {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait(hold, [&] { return pending; });
        pending = false;
    }
    void standardOutputData(uint32_t) override {
        std::lock_guard<std::mutex> hold(lock);
        pending = true;
        arrived.notify_one();
    }
    void standardOutputClosed() override {}
    void standardOutputReadError() override {}
    void standardErrorData(uint32_t) override {}
    void standardErrorReadError() override {}
    void standardErrorClosed() override {}
    void exited(double) override {}
};

void BM_ProcessPipeRead(benchmark::State& state) {
    registerTaskHandler(&kWriter);
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        PipeBuffer output;
        PipeBuffer error;
        CTTaskProcess process;
        process.standardOutput().setBuffer(&output);
        process.standardError().setBuffer(&error);
        DataSignal listener;
        process.start("/bench/writer", {}, "");
        std::thread loop([&] { process.runIoLoop(&listener); });
        size_t read = 0;
        while (read < kTotal) {
            listener.waitForData();
            for (uint32_t n; (n = std::min<uint32_t>(output.count(), uint32_t(kBlock))) != 0; read += n)
                output.take(block.data(), n);
        }
        loop.join();
        benchmark::DoNotOptimize(block.data());
    }
    unregisterTaskHandler(&kWriter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_ProcessPipeRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPipeRead(benchmark::State& state) {
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0)
            state.SkipWithError("no pipe");
        std::thread writer([&] {
            writeAll(ends[1], kTotal);
            ::close(ends[1]);
        });
        size_t read = 0;
        ssize_t n;
        while ((n = ::read(ends[0], block.data(), kBlock)) > 0)
            read += size_t(n);
        writer.join();
        ::close(ends[0]);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_PlainPipeRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
