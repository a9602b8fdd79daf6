// 100,000 pointer moves over a ten-deep tree of display objects beside the
// hit tests alone: what the move dispatch adds to finding the node under
// the pointer. Without a listener on the path no event object is made;
// with one ("mouseMove" on the stage) every move makes a MouseEvent and
// sends it through the capture and bubbling phases of eleven objects.
//
// The tree is the stage and ten nested containers made as the engine makes
// them for content of the application's domain; the innermost one holds a
// shape of one filled square (DefineShape3), which the search tests by its
// edges. The moves stay over the square, so the roll-over step finds the
// same node every time. The listener is a method closure of a
// compiled content object (bench/blocks/events). Last, the same moves over
// a stage that also holds text fields with a style sheet and a hyperlink
// each, away from the moves: every move asks each of them for the link
// under the pointer.
#include <benchmark/benchmark.h>

#include <string_view>

#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerContentBenchSupport.h"
#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "legacy/TextFormatData.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "tests/display/support/TileScene.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "text/field/style/StyleSheetImpl.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Block = BenchBlocks::Events;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::PlayerAvmCore;
using PlayerScript::PlayerToplevel;

constexpr uint32_t kMoves = 100000;
constexpr uint32_t kDepth = 10;
// The square of the innermost container, in its own twips; the moves stay
// inside it.
constexpr int32_t kSquareSide = 4000;

const Nerith::AotAbcDescriptor* const kBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBlocks{kBlockDescriptors, 1};

struct Tree {
    CTPlayer* player;
    DisplayList* list;
    PlayerScript::EventDispatcherObject* stage;
    // The content's code context, under which listeners are added, and
    // its toplevel.
    PlayerScript::PlayerCodeContext* context;
    PlayerToplevel* toplevel;
};

// A display object of player class `classId` bound to `node`, made as the
// engine makes it.
ScriptInstance* bindObject(PlayerAvmCore* core, PlayerToplevel* toplevel, uint32_t classId, SObject* node) {
    core->setNodeBeingBound(node);
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    TaggedValue argv[] = {cls->toValue()};
    return Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv));
}

// body(tree, listener) with the tree built by content of the application's
// domain; `listener` is the Counter's onEvent closure.
template <class Body>
void withTree(Body&& body) {
    benchsupport::withBenchContent(kBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
        PlayerAvmCore* core = loaded.core;
        PlayerToplevel* toplevel = loaded.toplevel;
        auto* context = loaded.context;
        ScriptInstance* global = loaded.global;
        TXgc::GC* gc = loaded.gc;
        CTPlayer* player = loaded.player;
        Tree tree{player, player->displayList(), nullptr, context, toplevel};
        // The shape's bytes live as long as the tree.
        display_testing::SceneContent shapes(*player, 10);
        ScriptInstance* listener = nullptr;
        // The objects stay alive through their nodes, which the stage
        // holds; the listener through the stage's listener list.
        {
            Nerith::CallFrameScope frame(core, context);
            tree.list->setStageRect({0, 8000, 0, 8000});
            ScriptInstance* stage = bindObject(core, toplevel, Abc::Stage::kClassId, tree.list->root());
            PlayerScript::StageObject::attachToDisplayList(static_cast<PlayerScript::StageObject*>(stage),
                                                           tree.list);
            tree.stage = static_cast<PlayerScript::EventDispatcherObject*>(stage);
            SObject* parent = tree.list->root();
            // Sprites, which the search enters.
            SCharacter* sprite = shapes.sprite(2);
            for (uint32_t i = 0; i < kDepth; i++) {
                SObject* node = SObject::create(gc);
                node->setCharacter(sprite);
                MATRIX matrix;
                matrix.setTranslation(10, 10, MatrixForm::Float);
                node->setMatrix(matrix);
                node->setFlag(SObject::kVisible, true);
                parent->addChild(node);
                bindObject(core, toplevel, Abc::DisplayObjectContainer::kClassId, node);
                parent = node;
            }
            SCharacter* square = shapes.rect(1, 0, 0, kSquareSide, kSquareSide, 0xFF00A000);
            shapes.place(*tree.list, parent, square, 1);

            const Nerith::Multiname* counterName = &Block::aotAbcDescriptor.pool->buildNameTable()->at(
                Block::Script_EventBench::Global::Name::Counter);
            const TaggedValue counterClass =
                toplevel->getProperty(global->toValue(), counterName, global->dispatchTable());
            TaggedValue counterArguments[] = {counterClass};
            const TaggedValue counter = toplevel->constructValue(counterClass, 0, counterArguments);
            listener =
                Nerith::scriptObjectOf(toplevel->getPublicProperty(counter, core->internCString("onEvent")));
        }
        core->armScriptTimeout();
        body(tree, listener);
        core->disarmScriptTimeout();
    });
}

// The i-th move's point: over the box, a few twips apart.
SPOINT movePoint(uint32_t i) {
    return {1000 + int32_t(i % 64), 1000 + int32_t(i % 32)};
}

// The benchmark's moves over the tree, dispatched as the player takes them.
void moveOver(benchmark::State& state, Tree& tree) {
    for (auto _ : state) {
        for (uint32_t i = 0; i < kMoves; i++) {
            const SPOINT point = movePoint(i);
            benchmark::DoNotOptimize(
                tree.player->dispatchMouse(tree.list, CorePlayer::kMouseMove, point.x, point.y, 0));
        }
    }
}

void BM_HitTestsOnly(benchmark::State& state) {
    withTree([&](Tree& tree, ScriptInstance*) {
        if (tree.list->findPointerTarget(movePoint(0), 0) == nullptr)
            state.SkipWithError("the search finds no shape under the moves");
        for (auto _ : state) {
            for (uint32_t i = 0; i < kMoves; i++)
                benchmark::DoNotOptimize(tree.list->findPointerTarget(movePoint(i), 0));
        }
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}
BENCHMARK(BM_HitTestsOnly)->Unit(benchmark::kMillisecond);

void BM_MovesWithoutListeners(benchmark::State& state) {
    withTree([&](Tree& tree, ScriptInstance*) { moveOver(state, tree); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}
BENCHMARK(BM_MovesWithoutListeners)->Unit(benchmark::kMillisecond);

void BM_MovesWithAListenerOnTheStage(benchmark::State& state) {
    withTree([&](Tree& tree, ScriptInstance* listener) {
        {
            Nerith::CallFrameScope frame(tree.player->avmCore(), tree.context);
            tree.stage->addEventListener(tree.player->avmCore()->internCString("mouseMove"), listener, false,
                                         0, false);
        }
        moveOver(state, tree);
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}
BENCHMARK(BM_MovesWithAListenerOnTheStage)->Unit(benchmark::kMillisecond);

// A style sheet with a hover colour, as content attaches to its fields.
class BenchHoverSheet final : public StyleSheetImpl {
public:
    static BenchHoverSheet* create(TXgc::GC* gc) { return new (gc, kAllocFlags) BenchHoverSheet(); }
    const TextFormatData* lookup(const char* key) override {
        return std::string_view(key) == "A:hover" ? &m_hover : nullptr;
    }

private:
    BenchHoverSheet() {
        m_hover.color = 0x00FF00;
        m_hover.mark(TextFormatData::kColor, true);
    }
    TextFormatData m_hover;
};

constexpr uint32_t kLinkFields = 4;

void BM_MovesOverAStageWithLinkFields(benchmark::State& state) {
    withTree([&](Tree& tree, ScriptInstance*) {
        {
            Nerith::CallFrameScope frame(tree.player->avmCore(), tree.context);
            PlayerToplevel* toplevel = tree.toplevel;
            BenchHoverSheet* sheet = BenchHoverSheet::create(tree.player->gc());
            for (uint32_t i = 0; i < kLinkFields; i++) {
                Nerith::ClassClosure* cls = toplevel->playerClass(Abc::TextField::kClassId);
                TaggedValue argv[] = {cls->toValue()};
                auto* object = static_cast<PlayerScript::TextFieldObject*>(
                    Nerith::scriptObjectOf(toplevel->constructValue(cls->toValue(), 0, argv)));
                RichEdit* field = object->field();
                field->setStyleSheet(sheet);
                field->setText("ab<a href='u'>cd</a>ef", true);
                object->node()->setTranslation(6000, 500 + int32_t(i) * 1500);
                tree.list->insertChildAt(object->node(), tree.list->root(), 99, true);
            }
        }
        moveOver(state, tree);
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}
BENCHMARK(BM_MovesOverAStageWithLinkFields)->Unit(benchmark::kMillisecond);

}  // namespace
