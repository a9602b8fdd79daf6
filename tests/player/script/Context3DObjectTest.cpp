// Context3D's own calls over an empty device: construction, error
// checking, disposal, the back buffer, clear, the draw-call budget, the
// read-back into a BitmapData and the records telemetry gets.
#include <cmath>
#include <limits>
#include <memory>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "player/CorePlayer.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/software/Canvas.h"
#include "tests/player/script/Context3DTestSupport.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::Context3DClass;
using PlayerScript::Context3DObject;

class Context3DObjectTest : public PlayerScriptTest {};

Nerith::ScriptInstance* bareIndexBuffer(PlayerToplevel* toplevel) {
    return Nerith::createNativeInstance<PlayerScript::IndexBuffer3DObject>(
        toplevel->playerClass(Abc::IndexBuffer3D::kClassId));
}

TEST_F(Context3DObjectTest, ScriptCannotConstructAContext) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* cls = nullptr;
        const Raised making = raised(core, [&] { cls = toplevel->playerClass(Abc::Context3D::kClassId); });
        ASSERT_EQ(making.name, "") << making.message;
        Nerith::TaggedValue argv[] = {cls->toValue()};
        const Raised error = raised(core, [&] { cls->construct(0, argv); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2012);
        Context3DObject* context = newEmptyContext(toplevel);
        EXPECT_FALSE(context->get_enableErrorChecking());
        context->set_enableErrorChecking(true);
        EXPECT_TRUE(context->get_enableErrorChecking());
        EXPECT_EQ(text(context->get_driverInfo()), "Empty");
        EXPECT_EQ(text(context->get_profile()), "baseline");
    });
}

TEST_F(Context3DObjectTest, ClearClampsItsValuesAndReportsThem) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        context->configureBackBuffer(64, 64, 0, true, false);
        context->clear(2, -1, std::numeric_limits<double>::quiet_NaN(), 0.5, 1, 300, 0xFFFFFFFF);
        const Context3DRenderState& state = context->device()->state();
        EXPECT_EQ(state.clearColor[0], 1.0f);
        EXPECT_EQ(state.clearColor[1], 0.0f);
        EXPECT_EQ(state.clearColor[2], 1.0f);
        EXPECT_EQ(state.clearColor[3], 0.5f);
        EXPECT_EQ(state.clearStencil, 255);
        const auto metrics = telemetry->metrics();
        ASSERT_FALSE(metrics.empty());
        EXPECT_STREQ(metrics.back().name, ".3d.as.Context3D.clear");
        // The members after the traits: red 1.0, green 0.0, blue 1.0,
        // alpha 0.5 as doubles.
        const std::vector<uint8_t>& bytes = metrics.back().object;
        const uint8_t red[] = {0x05, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
        const uint8_t alpha[] = {0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
        auto has = [&](const uint8_t* value, size_t at) {
            return std::equal(value, value + 9, bytes.end() - at);
        };
        // From the end: mask (a double: past the integer range, 9 bytes),
        // stencil (3), depth (9), alpha (9); red three doubles before alpha.
        EXPECT_TRUE(has(alpha, 9 + 3 + 9 + 9));
        EXPECT_TRUE(has(red, 9 + 3 + 9 + 9 + 9 * 3));
    });
}

TEST_F(Context3DObjectTest, TheBackBufferTakesOnlySizesTheDeviceAccepts) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        const Raised small = raised(core, [&] { context->configureBackBuffer(16, 16, 0, true, false); });
        EXPECT_EQ(small.id, 3669);
        EXPECT_EQ(small.message, "Error #3669: Bad input size.");
        ASSERT_FALSE(telemetry->metrics().empty());
        EXPECT_STREQ(telemetry->metrics().back().name, ".3d.as.Context3D.configureBackBuffer");
        EXPECT_FALSE(context->backBufferConfigured());
        context->configureBackBuffer(320, 480, 12, true, false);
        EXPECT_TRUE(context->backBufferConfigured());
        EXPECT_EQ(context->device()->state().backBuffer.antialias, 8);
        EXPECT_EQ(context->device()->backBufferWidth(), 320);
    });
}

TEST_F(Context3DObjectTest, TheDrawCallBudgetRaisesOnlyWithErrorChecking) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        const Raised null = raised(core, [&] { context->drawTriangles(nullptr, 0, -1); });
        EXPECT_EQ(null.name, "TypeError");
        EXPECT_EQ(null.message, "Error #2007: Parameter indexBuffer must be non-null.");
        Nerith::ScriptInstance* buffer = bareIndexBuffer(toplevel);
        for (int i = 0; i < 32769; i++)
            context->drawTriangles(buffer, 0, -1);
        context->set_enableErrorChecking(true);
        const Raised tooMany = raised(core, [&] { context->drawTriangles(buffer, 0, -1); });
        EXPECT_EQ(tooMany.id, 3690);
    });
}

TEST_F(Context3DObjectTest, ADisposedContextKeepsAnEmptyDevice) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        context->dispose(true);
        EXPECT_EQ(text(context->get_driverInfo()), "Disposed");
        EXPECT_EQ(context->get_profile(), nullptr);
        ASSERT_NE(context->device(), nullptr);
        const Raised configure = raised(core, [&] { context->configureBackBuffer(64, 64, 0, true, false); });
        EXPECT_EQ(configure.message,
                  "Error #3694: The object was disposed by an earlier call of dispose() on it.");
        EXPECT_EQ(raised(core, [&] { context->clear(0, 0, 0, 1, 1, 0, 7); }).name, "");
        EXPECT_EQ(raised(core, [&] { context->present(); }).name, "");
        context->set_enableErrorChecking(true);
        EXPECT_EQ(raised(core, [&] { context->present(); }).id, 3694);
        EXPECT_EQ(raised(core, [&] { context->drawToBitmapData(nullptr); }).id, 3694);
    });
}

TEST_F(Context3DObjectTest, ReadBackLeavesNoAlphaBelowAColourByte) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* bitmaps = toplevel->playerClass(Abc::BitmapData::kClassId);
        Nerith::TaggedValue argv[] = {bitmaps->toValue(), core.intToValue(4), core.intToValue(4)};
        auto* bitmap =
            static_cast<PlayerScript::BitmapDataObject*>(Nerith::scriptObjectOf(bitmaps->construct(2, argv)));
        Context3DObject* context = newEmptyContext(toplevel);
        // Before any back buffer: nothing happens.
        context->drawToBitmapData(bitmap);
        context->configureBackBuffer(32, 32, 0, true, false);
        const Raised notCleared = raised(core, [&] { context->drawToBitmapData(bitmap); });
        EXPECT_EQ(notCleared.id, 3692);
        context->clear(0, 0, 0, 1, 1, 0, 0xFFFFFFFF);
        BitmapDataImpl* impl = bitmap->impl();
        impl->resolvePendingSource();
        Canvas* canvas = impl->canvas();
        ASSERT_TRUE(canvas->lock(nullptr, 0));
        uint8_t* pixel = canvas->bits();
        pixel[0] = 200, pixel[1] = 10, pixel[2] = 20, pixel[3] = 16;
        canvas->unlock(0);
        context->drawToBitmapData(bitmap);
        ASSERT_TRUE(canvas->lock(nullptr, 0));
        EXPECT_EQ(canvas->bits()[3], 200);
        canvas->unlock(0);
    });
}

}  // namespace
}  // namespace player_script_testing
