// Reading a 64 MiB file through a FileStream opened for reading, 64 KiB per
// readBytes into one ByteArray, beside glibc's fread of the same file in
// the same 64 KiB steps: what the stream adds to the reads themselves. The
// file lies under $TMPDIR (else /tmp) and is read once first, so both read
// from the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/FileStreamBenchSupport.h"
#include "bench/PlayerContentBenchSupport.h"
#include "storage/files/FileObject.h"
#include "storage/files/FileStreamObject.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Block = BenchBlocks::Events;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

using filebench::benchFile;
using filebench::construct;
using filebench::kFileBytes;
using filebench::kStepBytes;

const Nerith::AotAbcDescriptor* const kStreamBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kStreamBlocks{kStreamBlockDescriptors, 1};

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
