// The legacy drawing natives against the Graphics class: a clip drawn with
// a solid fill, a focal radial gradient, a bitmap fill and SWF 8 line
// styles through the legacy dispatcher records what a Shape drawn with
// equal values through Graphics records, word for word (owned matrices,
// stops and bitmaps compared by their contents); the legacy drawing's frame
// matches its reference image.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GradientRamp.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/GraphicsTestSurface.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace player_script_testing {
namespace {

namespace ExactAbc = PlayerScript::PlayerLibraryAbc;
namespace ExactGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

constexpr int32_t kExactSide = 64;

// A record's words with what it owns spelled out: a gradient's matrix and
// stops, a bitmap fill's matrix and bitmap size.
std::vector<uint32_t> recordContents(const DrawingRecordHeader* record) {
    const auto* words = reinterpret_cast<const uint32_t*>(record);
    std::vector<uint32_t> out;
    auto addMatrix = [&](const MATRIX& m) {
        const auto* w = reinterpret_cast<const uint32_t*>(&m);
        out.insert(out.end(), w, w + sizeof(MATRIX) / 4);
    };
    if (record->kind == kDrawGradient) {
        const auto* gradient = reinterpret_cast<const DrawGradientRecord*>(record);
        out = {words[0], words[1], gradient->flags};
        addMatrix(gradient->fillMatrix());
        const GradientDescription& stops = gradient->stops();
        out.push_back(stops.count);
        for (int i = 0; i < stops.count; i++) {
            out.push_back(stops.ratios[i]);
            out.push_back(stops.colours[i]);
        }
    } else if (record->kind == kDrawBitmapFill) {
        const auto* fill = reinterpret_cast<const DrawBitmapFillRecord*>(record);
        out = {words[0]};
        addMatrix(fill->fillMatrix());
        out.push_back(uint32_t(fill->bitmap()->width()));
        out.push_back(uint32_t(fill->bitmap()->height()));
    } else {
        out.assign(words, words + record->words);
    }
    return out;
}

std::vector<std::vector<uint32_t>> drawingContents(const DrawingCommandBuffer* drawing) {
    std::vector<std::vector<uint32_t>> all;
    for (const DrawingRecordHeader* r = drawing ? drawing->first() : nullptr; r; r = drawing->next(r))
        all.push_back(recordContents(r));
    return all;
}

// Legacy calls on one clip of the scene's player.
struct LegacyClip {
    CTPlayer& player;
    ScriptAtom clip;

    ScriptAtom number(double value) {
        ScriptAtom atom;
        atom.setDouble(&player, value);
        return atom;
    }
    ScriptAtom text(const char* value) {
        ScriptAtom atom;
        atom.setCString(&player, value, player.getContentVersion());
        return atom;
    }
    ScriptAtom numbers(std::initializer_list<double> values) {
        ScriptObject* array = player.newArray(int32_t(values.size()));
        for (double value : values)
            array->pushElement(number(value), 0);
        return ScriptAtom::ofObject(array);
    }
    ScriptAtom object(std::initializer_list<std::pair<const char*, double>> members) {
        ScriptObject* made = player.newScriptObject(0);
        for (const auto& [name, value] : members)
            made->setMemberByName(name, number(value), 0);
        return ScriptAtom::ofObject(made);
    }
    ScriptAtom run(NativeFunction dispatcher, intptr_t index, ScriptAtom self,
                   std::initializer_list<ScriptAtom> arguments, bool construct = false) {
        ScriptAtom argv[8];
        int32_t argc = 0;
        for (ScriptAtom argument : arguments)
            argv[argc++] = argument;
        NativeCallInfo call{};
        call.player = &player;
        call.argc = argc;
        call.argv = argv;
        call.construct = construct;
        call.thisAtom = self;
        call.methodIndex = index;
        dispatcher(&call);
        return construct ? call.thisAtom : call.result;
    }
    void draw(intptr_t index, std::initializer_list<ScriptAtom> arguments) {
        run(&DrawingNatives::dispatch, index, clip, arguments);
    }
};

using LegacyDrawingExactnessTest = EventTest;

TEST_F(LegacyDrawingExactnessTest, LegacyDrawingRecordsWhatGraphicsRecords) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kExactSide * 20, 0, kExactSide * 20});
        list.setCamera({0, kExactSide * 20, 0, kExactSide * 20}, {0, kExactSide, 0, kExactSide}, 2,
                       StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kExactSide, kExactSide);
        coreplayer::View view(&list, &client);

        DrawingSurface graphics(scene);
        DrawingSurface legacyShape(scene);
        scene.block.call(ExactGlobals::invoke1,
                         {scene.stage()->toValue(), scene.string("addChild"), legacyShape.shape->toValue()});
        ScriptThread* timeline = ScriptThread::create(&scene.player, scene.player.rootPlayer());
        timeline->setRootNode(legacyShape.shape->node());
        // The node keeps its timeline: collections between the calls leave it.
        legacyShape.shape->node()->setThread(timeline);
        LegacyClip legacy{scene.player, ScriptAtom::undefined()};
        legacy.clip.setMovieClip(timeline);
        ASSERT_GE(scene.player.getContentVersion(), 8);

        // The legacy drawing.
        ScriptObject* self = scene.player.newScriptObject(0);
        const ScriptAtom bitmap = legacy.run(
            &BitmapDataNatives::dispatch, 0, ScriptAtom::ofObject(self),
            {legacy.number(8), legacy.number(8), ScriptAtom::boolean(true), legacy.number(0xFF3080C0)}, true);
        ASSERT_TRUE(bitmap.isObject());
        legacy.draw(
            6, {legacy.number(3), legacy.number(0x203040), legacy.number(80), ScriptAtom::boolean(true),
                legacy.text("horizontal"), legacy.text("square"), legacy.text("miter"), legacy.number(2.5)});
        legacy.draw(1, {legacy.number(0xCC3333), legacy.number(70)});
        legacy.draw(3, {legacy.number(4), legacy.number(4)});
        legacy.draw(4, {legacy.number(28), legacy.number(4)});
        legacy.draw(4, {legacy.number(28), legacy.number(28)});
        legacy.draw(4, {legacy.number(4), legacy.number(28)});
        legacy.draw(4, {legacy.number(4), legacy.number(4)});
        legacy.draw(7, {});
        legacy.draw(
            6, {legacy.number(2), legacy.number(0x0000FF), legacy.number(100), ScriptAtom::boolean(false),
                legacy.text("normal"), legacy.text("none"), legacy.text("bevel")});
        legacy.draw(
            2, {legacy.text("radial"), legacy.numbers({0xFF0000, 0x00FF00, 0x0000FF}),
                legacy.numbers({100, 50, 100}), legacy.numbers({0, 128, 255}),
                legacy.object(
                    {{"a", 24 / 1638.4}, {"b", 0}, {"c", 0}, {"d", 24 / 1638.4}, {"tx", 46}, {"ty", 16}}),
                legacy.text("reflect"), legacy.text("linearRGB"), legacy.number(0.6)});
        legacy.draw(3, {legacy.number(34), legacy.number(4)});
        legacy.draw(5, {legacy.number(58), legacy.number(4), legacy.number(58), legacy.number(28)});
        legacy.draw(4, {legacy.number(34), legacy.number(28)});
        legacy.draw(7, {});
        legacy.draw(11,
                    {bitmap, legacy.object({{"a", 2}, {"b", 0}, {"c", 0}, {"d", 2}, {"tx", 4}, {"ty", 34}}),
                     ScriptAtom::boolean(true), ScriptAtom::boolean(false)});
        legacy.draw(3, {legacy.number(4), legacy.number(34)});
        legacy.draw(4, {legacy.number(60), legacy.number(34)});
        legacy.draw(4, {legacy.number(60), legacy.number(60)});
        legacy.draw(4, {legacy.number(4), legacy.number(60)});
        legacy.draw(7, {});

        // The same drawing through Graphics (alphas as fractions). The
        // focal ratio is one where truncation (legacy) and rounding
        // (Graphics) of ratio × 255 agree.
        DrawingSurface& g = graphics;
        auto n = [&](double value) { return g.number(value); };
        Nerith::ScriptInstance* pixels =
            scene.construct(ExactAbc::BitmapData::kClassId,
                            {n(8), n(8), Nerith::kTrueValue, scene.core.uintToValue(0xFF3080C0)});
        g.call("lineStyle", {n(3), n(0x203040), n(0.8), Nerith::kTrueValue, g.string("horizontal"),
                             g.string("square"), g.string("miter"), n(2.5)});
        g.call("beginFill", {n(0xCC3333), n(0.7)});
        g.numbers("moveTo", {4, 4});
        for (auto [x, y] : {std::pair{28, 4}, {28, 28}, {4, 28}, {4, 4}})
            g.numbers("lineTo", {double(x), double(y)});
        g.call("endFill");
        g.call("lineStyle", {n(2), n(0x0000FF), n(1), Nerith::kFalseValue, g.string("normal"),
                             g.string("none"), g.string("bevel")});
        const Nerith::TaggedValue box =
            scene
                .construct(ExactAbc::Matrix::kClassId,
                           {n(24 / 1638.4), n(0), n(0), n(24 / 1638.4), n(46), n(16)})
                ->toValue();
        g.call("beginGradientFill",
               {g.string("radial"), g.array({0xFF0000, 0x00FF00, 0x0000FF}), g.array({1, 0.5, 1}),
                g.array({0, 128, 255}), box, g.string("reflect"), g.string("linearRGB"), n(0.6)});
        g.numbers("moveTo", {34, 4});
        g.numbers("curveTo", {58, 4, 58, 28});
        g.numbers("lineTo", {34, 28});
        g.call("endFill");
        const Nerith::TaggedValue placed =
            scene.construct(ExactAbc::Matrix::kClassId, {n(2), n(0), n(0), n(2), n(4), n(34)})->toValue();
        g.call("beginBitmapFill", {pixels->toValue(), placed, Nerith::kTrueValue, Nerith::kFalseValue});
        g.numbers("moveTo", {4, 34});
        for (auto [x, y] : {std::pair{60, 34}, {60, 60}, {4, 60}})
            g.numbers("lineTo", {double(x), double(y)});
        g.call("endFill");

        const auto legacyRecords = drawingContents(legacyShape.drawing());
        ASSERT_EQ(legacyRecords.size(), 20u);
        EXPECT_EQ(legacyRecords, drawingContents(graphics.drawing()));

        list.render();
        const std::string reference =
            std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/legacy-drawing.png";
        // Gradients and joins go through libm: one unit either way.
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
    });
}

}  // namespace
}  // namespace player_script_testing
