#include "PlayerFuzzEnvironment.h"

#include <cstdlib>
#include <cstring>

#include "content/ScriptPlayer.h"
#include "content/SwfStreamParser.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "tests/content/support/SwfBuffer.h"
#include "tests/content/support/SwfFontWriter.h"

namespace player_fuzzing {
namespace {

TXgc::GC* g_gc = nullptr;
CTGlobals* g_globals = nullptr;
CTPlayer* g_player = nullptr;

void defineBoxFont(ScriptPlayer* movie) {
    SwfGen::FontDefinition font;
    font.name = kFuzzFontFace;
    font.ascent = 16384;
    font.descent = 4096;
    for (uint16_t code = 32; code <= 127; code++)
        font.glyphs.push_back({code == 127 ? uint16_t(0xA0) : code, 5120, {0, 5120, -16384, 4096}, {}});
    font.kerning = {{'A', 'V', -512}, {'T', 'o', -1024}};
    SwfGen::SwfBuffer tag;
    SwfGen::writeDefineFont(tag, font, SwfGen::FontTag::DefineFont3);
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.bytes().data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    movie->defineFont2(parser);
}

void destroyEnvironment() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_gc, false);
            g_player->closeGuarded();
        }
        delete g_gc;
    });
    delete g_globals;
    TXgc::GCHeap::destroy();
}

}  // namespace

void initPlayerEnvironment(uint32_t heapLimitPages) {
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = heapLimitPages;
    TXgc::GCHeap::init(settings);
    g_globals = new CTGlobals();
    TXgc::runInHeapEntryFrame([&] {
        g_gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_gc, false);
        g_player = new CTPlayer(g_globals, g_gc);
        defineBoxFont(g_player->rootPlayer());
    });
    if (g_player == nullptr)
        std::abort();
    std::atexit(destroyEnvironment);
}

void runInPlayer(void (*body)(CorePlayer& player, const uint8_t* data, size_t size), const uint8_t* data,
                 size_t size) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(g_gc, false);
        body(*g_player, data, size);
        // What the input made dies now, and its plain memory with it: the
        // leak check between inputs sees every allocation of the input
        // freed.
        g_gc->collect(false);
    });
    if (TXgc::GCHeap::isInAbortState())
        std::abort();
}

}  // namespace player_fuzzing
