// 64 MiB over loopback TCP read through a script Socket of application
// content: connect, then each poll of the player's connections (back to
// back, as the shell's timers poll them without their pauses) followed by
// the script's bytesAvailable and readBytes into one ByteArray, all called
// by name as content calls them. A peer thread sends in 64 KiB steps.
// SocketConnectionBench reads the same stream with plain POSIX recv and
// through the connection layer alone, to set this beside.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/LoopbackBenchSupport.h"
#include "bench/PlayerContentBenchSupport.h"
#include "net/socket/SocketConnection.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace {

namespace Block = BenchBlocks::Events;
using Nerith::TaggedValue;

constexpr size_t kStreamBytes = size_t(64) << 20;
constexpr size_t kStepBytes = size_t(64) << 10;

const Nerith::AotAbcDescriptor* const kSocketBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kSocketBlocks{kSocketBlockDescriptors, 1};

void BM_ScriptSocketRead(benchmark::State& state) {
    benchsupport::withBenchContent(kSocketBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
        PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
        PlayerScript::PlayerAvmCore* core = loaded.core;
        namespace Abc = PlayerScript::PlayerLibraryAbc;
        Nerith::CallFrameScope scope(core, loaded.context);
        auto member = [&](TaggedValue object, const char* name) {
            return toplevel->getPublicProperty(object, core->internStringUTF8(name));
        };
        auto call = [&](TaggedValue object, const char* name, std::vector<TaggedValue> args) {
            std::vector<TaggedValue> argv{object};
            argv.insert(argv.end(), args.begin(), args.end());
            return toplevel->callValue(member(object, name), uint32_t(args.size()), argv.data());
        };
        Nerith::ClassClosure* byteArrayClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        const TaggedValue bytes = byteArrayClass->constructNoArguments()->toValue();
        benchsupport::LoopbackListener loopback;
        for (auto _ : state) {
            Nerith::ClassClosure* socketClass = toplevel->playerClass(Abc::Socket::kClassId);
            TaggedValue classValue = socketClass->toValue();
            const TaggedValue socket = socketClass->construct(0, &classValue);
            std::thread sender = benchsupport::sendStream(loopback.descriptor, kStreamBytes, kStepBytes);
            call(socket, "connect",
                 {Nerith::stringValue(core->internStringUTF8("127.0.0.1")), core->intToValue(loopback.port)});
            size_t received = 0;
            // Bounded: the peer's close ends the reads should the stream
            // come up short, and a minute ends them in any case.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            for (bool open = true; received < kStreamBytes && open && std::chrono::steady_clock::now() < deadline;) {
                pollSocketConnections(loaded.player);
                const double available = core->valueToNumber(member(socket, "bytesAvailable"));
                if (available > 0) {
                    call(socket, "readBytes", {bytes, core->intToValue(0), core->doubleToValue(available)});
                    received += size_t(available);
                } else {
                    open = member(socket, "connected") == Nerith::kTrueValue || received == 0;
                }
            }
            if (received < kStreamBytes)
                std::abort();
            call(socket, "close", {});
            sender.join();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
    });
}
BENCHMARK(BM_ScriptSocketRead)->Unit(benchmark::kMillisecond);

}  // namespace
