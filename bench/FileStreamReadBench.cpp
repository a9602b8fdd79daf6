// Reading a 64 MiB file through a FileStream opened for reading, 64 KiB per
// readBytes into one ByteArray, beside glibc's fread of the same file in
// the same 64 KiB steps: what the stream adds to the reads themselves. The
// file lies under $TMPDIR (else /tmp) and is read once first, so both read
// from the page cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/PlayerContentBenchSupport.h"
#include "storage/files/FileObject.h"
#include "storage/files/FileStreamObject.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Block = BenchBlocks::Events;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr size_t kFileBytes = size_t(64) << 20;
constexpr uint32_t kStepBytes = 65536;

const Nerith::AotAbcDescriptor* const kStreamBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kStreamBlocks{kStreamBlockDescriptors, 1};

// The 64 MiB file, made once and removed at exit.
const std::string& benchFile() {
    static const std::string path = [] {
        const char* tmp = getenv("TMPDIR");
        std::string made = std::string(tmp != nullptr ? tmp : "/tmp") + "/file-stream-bench-XXXXXX";
        const int descriptor = mkstemp(made.data());
        std::vector<char> block(kStepBytes);
        for (size_t i = 0; i < block.size(); i++)
            block[i] = char(i * 31);
        for (size_t written = 0; written < kFileBytes; written += block.size()) {
            if (write(descriptor, block.data(), block.size()) != ssize_t(block.size()))
                std::abort();
        }
        close(descriptor);
        std::atexit([] { unlink(benchFile().c_str()); });
        return made;
    }();
    return path;
}

ScriptInstance* construct(Nerith::ClassClosure* cls, std::vector<TaggedValue> args) {
    std::vector<TaggedValue> argv{cls->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Nerith::scriptObjectOf(cls->construct(uint32_t(args.size()), argv.data()));
}

void BM_FileStreamRead(benchmark::State& state) {
    const std::string& path = benchFile();
    benchsupport::withBenchContent(
        kStreamBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
            // Made by the engine (no content code running), which holds
            // every file privilege.
            PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
            namespace Abc = PlayerScript::PlayerLibraryAbc;
            ScriptInstance* file =
                construct(toplevel->playerClass(Abc::File::kClassId),
                          {Nerith::stringValue(loaded.core->internStringUTF8(path.c_str()))});
            auto* stream = static_cast<PlayerScript::FileStreamObject*>(
                construct(toplevel->playerClass(Abc::FileStream::kClassId), {}));
            ScriptInstance* bytes =
                construct(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
            for (auto _ : state) {
                stream->open(file, nullptr);
                for (size_t done = 0; done < kFileBytes; done += kStepBytes)
                    stream->readBytes(bytes, 0, kStepBytes);
                stream->close();
            }
            state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
        });
}
BENCHMARK(BM_FileStreamRead)->Unit(benchmark::kMillisecond);

void BM_Fread(benchmark::State& state) {
    const std::string& path = benchFile();
    std::vector<char> buffer(kStepBytes);
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        for (size_t done = 0; done < kFileBytes; done += kStepBytes) {
            if (std::fread(buffer.data(), 1, kStepBytes, in) != kStepBytes)
                std::abort();
        }
        benchmark::DoNotOptimize(buffer.data());
        std::fclose(in);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

}  // namespace
