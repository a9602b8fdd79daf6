// The pointer target search over a 1,000-node tree beside a walk that
// tests only bounds (the least a target search can do): 100 sprites in a
// ten by ten grid under the stage, each holding nine filled squares. Every
// query forgets the hit cache and runs the touch search, as a new touch
// does; the points sweep the grid, over shapes and between them. A frame
// at 60 frames per second is about 16 ms, of which the frame budget for
// input is 2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "tests/memory/GCTestSupport.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

constexpr int32_t kGrid = 10;
constexpr int32_t kShapesPerSprite = 9;
constexpr int32_t kCell = 600;  // twips between sprites
constexpr int32_t kSide = 150;  // of each square
constexpr uint32_t kQueries = 1000;

CTPlayer* g_player = nullptr;
std::vector<uint8_t> g_bytes;

std::vector<uint8_t> squareRecords(int32_t side) {
    SwfGen::SwfBuffer b;
    SwfGen::writeFillStyles(b, {SwfGen::FillStyle::solid(0xFF336699)}, true);
    SwfGen::writeLineStyles(b, {}, SwfGen::LineStyleRecord::LineStyle, true);
    SwfGen::ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    w.line(side, 0);
    w.line(0, side);
    w.line(-side, 0);
    w.line(0, -side);
    w.end();
    return b.bytes();
}

void buildTree(DisplayList& list) {
    ScriptPlayer* content = ScriptPlayer::create(g_player);
    content->setSwfVersion(23);
    g_bytes = squareRecords(kSide);
    content->parser().attach(g_bytes.data(), 0, int32_t(g_bytes.size()));
    SCharacter* square = content->createCharacter(1);
    square->setKind(SCharacter::kShape);
    square->setTagCode(32);
    square->setData(0, int32_t(g_bytes.size()), 0);
    square->bounds = {0, kSide, 0, kSide};
    square->edgeBounds = square->bounds;
    SCharacter* sprite = content->createCharacter(2);
    sprite->setKind(SCharacter::kSprite);
    list.setStageRect({0, kGrid * kCell, 0, kGrid * kCell});
    for (int32_t i = 0; i < kGrid * kGrid; i++) {
        SObject* holder = list.placeObject(list.root(), sprite, i + 1, nullptr);
        MATRIX at;
        at.setTranslation((i % kGrid) * kCell, (i / kGrid) * kCell, MatrixForm::Float);
        holder->setMatrix(at);
        for (int32_t s = 0; s < kShapesPerSprite; s++) {
            SObject* shape = list.placeObject(holder, square, s + 1, nullptr);
            MATRIX offset;
            offset.setTranslation((s % 3) * 180, (s / 3) * 180, MatrixForm::Float);
            shape->setMatrix(offset);
        }
    }
}

SPOINT queryPoint(uint32_t i) {
    return {int32_t((i * 37) % uint32_t(kGrid * kCell)), int32_t((i * 53) % uint32_t(kGrid * kCell))};
}

// The topmost node whose character's bounds, moved by its global matrix,
// hold the point.
SObject* boundsOnlyWalk(SObject* node, const MATRIX& parent, SPOINT point) {
    MATRIX global = node->matrix();
    MATRIX upper = parent;
    MATRIX::concat(global, upper, global);
    SObject* found = nullptr;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (SObject* hit = boundsOnlyWalk(child, global, point))
            found = hit;
    }
    if (found != nullptr || node->character() == nullptr)
        return found;
    SRECT bounds;
    node->localBounds(true, bounds);
    if (bounds.isEmpty())
        return nullptr;
    global.transformRect(bounds, bounds);
    const bool inside =
        point.x >= bounds.xmin && point.x <= bounds.xmax && point.y >= bounds.ymin && point.y <= bounds.ymax;
    return inside ? node : nullptr;
}

void BM_FindPointerTarget(benchmark::State& state) {
    DisplayList& list = *g_player->displayList();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kQueries; i++) {
            list.invalidateHitCache();
            benchmark::DoNotOptimize(list.findPointerTarget(queryPoint(i), 0));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}
BENCHMARK(BM_FindPointerTarget)->Unit(benchmark::kMillisecond);

void BM_BoundsOnlyWalk(benchmark::State& state) {
    DisplayList& list = *g_player->displayList();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kQueries; i++)
            benchmark::DoNotOptimize(boundsOnlyWalk(list.root(), list.getDisplayMatrix(), queryPoint(i)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}
BENCHMARK(BM_BoundsOnlyWalk)->Unit(benchmark::kMillisecond);

}  // namespace

// The tree needs a player and its collector around the whole run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        CTGlobals globals;
        g_player = new CTPlayer(&globals, &gc);
        buildTree(*g_player->displayList());
        benchmark::RunSpecifiedBenchmarks();
        g_player->closeGuarded();
    });
    TXgc::GCHeap::destroy();
    return 0;
}
