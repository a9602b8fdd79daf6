// FileStreams opened with openAsync, beside glibc's stdio on a thread of
// its own: reading the 64 MiB file as its worker reads ahead (each 64 KiB
// taken by readBytes as soon as it is there), and writing 64 MiB in 64 KiB
// writeBytes that the worker writes behind (until the file holds them
// all). The peers hand the same 64 KiB blocks between a thread calling
// fread or fwrite and the main thread, which copies them. Wall-clock time:
// two threads work in each.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/FileStreamBenchSupport.h"
#include "bench/PlayerContentBenchSupport.h"
#include "platform/ios/player/CTPlayer.h"
#include "storage/files/FileObject.h"
#include "storage/files/FileStreamObject.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Block = BenchBlocks::Events;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using filebench::benchFile;
using filebench::construct;
using filebench::kFileBytes;
using filebench::kStepBytes;
using Nerith::ScriptInstance;
using PlayerScript::FileStreamObject;

const Nerith::AotAbcDescriptor* const kStreamBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kStreamBlocks{kStreamBlockDescriptors, 1};

// Blocks the stdio peers keep in flight between their two threads.
constexpr size_t kQueueDepth = 4;

off_t fileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// body(content, file of `path`, new FileStream, ByteArray) under the
// events block's content; made by the engine, which holds every file
// privilege.
template <class Body>
void withStream(const std::string& path, Body&& body) {
    benchsupport::withBenchContent(
        kStreamBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
            PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
            ScriptInstance* file =
                construct(toplevel->playerClass(Abc::File::kClassId),
                          {Nerith::stringValue(loaded.core->internStringUTF8(path.c_str()))});
            ScriptInstance* bytes =
                construct(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
            body(loaded, file, bytes);
        });
}

FileStreamObject* newStream(benchsupport::BenchContent& loaded) {
    return static_cast<FileStreamObject*>(
        construct(loaded.toplevel->playerClass(Abc::FileStream::kClassId), {}));
}

void BM_FileStreamReadAsync(benchmark::State& state) {
    withStream(benchFile(),
               [&](benchsupport::BenchContent& loaded, ScriptInstance* file, ScriptInstance* bytes) {
                   for (auto _ : state) {
                       FileStreamObject* stream = newStream(loaded);
                       stream->openAsync(file, nullptr);
                       for (size_t done = 0; done < kFileBytes;) {
                           loaded.player->processASyncMessages(1);
                           const uint32_t wanted = uint32_t(std::min<size_t>(kStepBytes, kFileBytes - done));
                           if (stream->get_bytesAvailable() < wanted) {
                               std::this_thread::yield();
                               continue;
                           }
                           stream->readBytes(bytes, 0, wanted);
                           done += wanted;
                       }
                       stream->close();
                       loaded.player->processASyncMessages(1);
                   }
                   state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
               });
}
BENCHMARK(BM_FileStreamReadAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileStreamWriteAsync(benchmark::State& state) {
    const std::string path = filebench::temporaryPath("file-stream-write-bench");
    withStream(path, [&](benchsupport::BenchContent& loaded, ScriptInstance* file, ScriptInstance* bytes) {
        // One step of the pattern, read through a synchronous stream.
        ScriptInstance* source =
            construct(loaded.toplevel->playerClass(Abc::File::kClassId),
                      {Nerith::stringValue(loaded.core->internStringUTF8(benchFile().c_str()))});
        FileStreamObject* reader = newStream(loaded);
        reader->open(source, nullptr);
        reader->readBytes(bytes, 0, kStepBytes);
        reader->close();
        Nerith::String* write = loaded.core->internStringUTF8("write");
        for (auto _ : state) {
            FileStreamObject* stream = newStream(loaded);
            stream->openAsync(file, write);
            for (size_t done = 0; done < kFileBytes; done += kStepBytes) {
                stream->writeBytes(bytes, 0, kStepBytes);
                loaded.player->processASyncMessages(0);
            }
            stream->close();
            while (fileSize(path) < off_t(kFileBytes)) {
                loaded.player->processASyncMessages(1);
                std::this_thread::yield();
            }
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
    });
    unlink(path.c_str());
}
BENCHMARK(BM_FileStreamWriteAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bounded queue of blocks between the stdio thread and the main thread;
// an empty block ends the stream.
class BlockQueue {
public:
    void put(std::vector<char> block) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_blocks.size() < kQueueDepth; });
        m_blocks.push_back(std::move(block));
        m_changed.notify_all();
    }
    std::vector<char> take() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_blocks.empty(); });
        std::vector<char> block = std::move(m_blocks.front());
        m_blocks.pop_front();
        m_changed.notify_all();
        return block;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_blocks;
};

void BM_FreadOnThread(benchmark::State& state) {
    const std::string& path = benchFile();
    std::vector<char> destination(kStepBytes);
    for (auto _ : state) {
        BlockQueue queue;
        std::thread reader([&] {
            FILE* in = std::fopen(path.c_str(), "rb");
            for (size_t done = 0; done < kFileBytes; done += kStepBytes) {
                std::vector<char> block(kStepBytes);
                if (std::fread(block.data(), 1, kStepBytes, in) != kStepBytes)
                    std::abort();
                queue.put(std::move(block));
            }
            std::fclose(in);
            queue.put({});
        });
        for (std::vector<char> block = queue.take(); !block.empty(); block = queue.take())
            std::memcpy(destination.data(), block.data(), block.size());
        reader.join();
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_FreadOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FwriteOnThread(benchmark::State& state) {
    const std::string path = filebench::temporaryPath("fwrite-bench");
    for (auto _ : state) {
        BlockQueue queue;
        std::thread writer([&] {
            FILE* out = std::fopen(path.c_str(), "wb");
            for (std::vector<char> block = queue.take(); !block.empty(); block = queue.take()) {
                if (std::fwrite(block.data(), 1, block.size(), out) != block.size())
                    std::abort();
            }
            std::fclose(out);
        });
        for (size_t done = 0; done < kFileBytes; done += kStepBytes)
            queue.put(filebench::stepPattern());
        queue.put({});
        writer.join();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
    unlink(path.c_str());
}
BENCHMARK(BM_FwriteOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
