// What the text benchmarks share: a headless player whose root movie (SWF
// 10) defines DejaVu Sans as the build writes it for the tests
// (tools/fontgen), closed after the body.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"

namespace benchsupport {

inline constexpr const char* kDejaVuFace = "DejaVu Sans";

inline FontCharacter* defineDejaVu(ScriptPlayer* movie) {
    std::ifstream in(BENCH_FONT_DIR "/DejaVuSans.font", std::ios::binary);
    const std::vector<uint8_t> tag((std::istreambuf_iterator<char>(in)), {});
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    movie->defineFont2(parser);
    return movie->findFontCharacter(kDejaVuFace, 0, false);
}

// body(player, font).
template <class Body>
void withFontPlayer(benchmark::State& state, Body&& body) {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            auto* player = new CTPlayer(&globals, gc);
            player->rootPlayer()->setSwfVersion(10);
            if (FontCharacter* font = defineDejaVu(player->rootPlayer()))
                body(*player, *font);
            else
                state.SkipWithError("no " BENCH_FONT_DIR "/DejaVuSans.font");
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
}

}  // namespace benchsupport
