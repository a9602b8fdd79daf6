// Context3D's render-state calls over an empty device: mode strings by
// their codes and the parameter they name, program constants by the
// register, the scissor rounding and the records of what the device got.
#include <memory>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/TextureObjects.h"
#include "tests/player/script/Context3DTestSupport.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::Context3DClass;
using PlayerScript::Context3DObject;

class Context3DRenderStateTest : public PlayerScriptTest {};

Nerith::ScriptInstance* constantNumbers(PlayerToplevel* toplevel, uint32_t count) {
    auto* list = static_cast<Nerith::DoubleVectorObject*>(
        Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), count));
    for (uint32_t i = 0; i < count; i++)
        list->storeElement(i, double(i));
    return list;
}

TEST_F(Context3DRenderStateTest, ModeStringsReachTheDeviceAsCodes) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        context->setBlendFactors(core.internCString("sourceAlpha"),
                                 core.internCString("oneMinusSourceAlpha"));
        EXPECT_EQ(context->device()->state().blendSource, 3);
        EXPECT_EQ(context->device()->state().blendDestination, 4);
        const Raised null =
            raised(core, [&] { context->setBlendFactors(nullptr, core.internCString("one")); });
        EXPECT_EQ(null.name, "TypeError");
        EXPECT_EQ(null.message, "Error #2007: Parameter sourceFactor must be non-null.");
        const Raised twoBad = raised(core, [&] {
            context->setStencilActions(core.internCString("front"), core.internCString("always"),
                                       core.internCString("Keep"), core.internCString("nope"),
                                       core.internCString("keep"));
        });
        EXPECT_EQ(twoBad.message,
                  "Error #2008: Parameter actionOnBothPass must be one of the accepted values.");
        const Raised culling = raised(core, [&] { context->setCulling(core.internCString("sideways")); });
        EXPECT_EQ(culling.message,
                  "Error #2008: Parameter triangleFaceToCull must be one of the accepted values.");
        // A disposed context's empty device takes state without a word.
        context->dispose(false);
        EXPECT_EQ(raised(core, [&] { context->setCulling(core.internCString("back")); }).name, "");
    });
}

TEST_F(Context3DRenderStateTest, ProgramConstantsCountWholeRegisters) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* vertex = core.internCString("vertex");
        context->setProgramConstantsFromVector(vertex, 0, constantNumbers(toplevel, 10), -1);
        // numRegisters, the last member: 2.
        const std::vector<uint8_t> sent = telemetry->metrics().back().object;
        EXPECT_EQ(std::vector<uint8_t>(sent.end() - 2, sent.end()), (std::vector<uint8_t>{0x04, 0x02}));
        const Raised three = raised(core, [&] {
            context->setProgramConstantsFromVector(vertex, 0, constantNumbers(toplevel, 10), 3);
        });
        EXPECT_EQ(three.name, "RangeError");
        EXPECT_EQ(three.id, 3669);
        const Raised past = raised(core, [&] {
            context->setProgramConstantsFromVector(vertex, 127, constantNumbers(toplevel, 8), 2);
        });
        EXPECT_EQ(past.id, 2006);

        Nerith::ClassClosure* byteArrays =
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        Nerith::TaggedValue argv[] = {byteArrays->toValue()};
        auto* bytes =
            static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(byteArrays->construct(0, argv)));
        bytes->store().setLength(32);
        for (const auto& [offset, registers] : {std::pair{32u, 0}, std::pair{0u, 3}, std::pair{0u, -1}}) {
            // A lambda cannot capture a structured binding under clang 14.
            const unsigned at = offset;
            const int count = registers;
            const Raised refused = raised(core, [&] {
                context->setProgramConstantsFromByteArray(vertex, 0, count, bytes, at);
            });
            EXPECT_EQ(refused.id, 3669) << offset << " " << registers;
        }
        EXPECT_EQ(
            raised(core, [&] { context->setProgramConstantsFromByteArray(vertex, 0, 2, bytes, 0); }).name,
            "");
    });
}

TEST_F(Context3DRenderStateTest, TheScissorRoundsTiesToEven) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::ClassClosure* rectangles = toplevel->playerClass(Abc::Rectangle::kClassId);
        Nerith::TaggedValue argv[] = {rectangles->toValue(), core.doubleToValue(0.5), core.doubleToValue(0),
                                      core.doubleToValue(1), core.doubleToValue(3)};
        context->setScissorRectangle(Nerith::scriptObjectOf(rectangles->construct(4, argv)));
        const int32_t* scissor = context->device()->state().scissor;
        EXPECT_EQ(scissor[0], 0);
        EXPECT_EQ(scissor[2], 2);
        EXPECT_EQ(scissor[3], 3);
        context->setScissorRectangle(nullptr);
        EXPECT_EQ(scissor[2], 0);
    });
}

// context.name(args...) as content code calls it.
Nerith::TaggedValue callOn(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* target,
                           const char* name, std::initializer_list<Nerith::TaggedValue> args) {
    const Nerith::TaggedValue method = toplevel->getPublicProperty(target->toValue(), core.internCString(name));
    std::vector<Nerith::TaggedValue> argv{target->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Nerith::scriptObjectOf(method)->call(uint32_t(args.size()), argv.data());
}

TEST_F(Context3DRenderStateTest, TexturesBindByTheirClass) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* bgra = core.internCString("bgra");
        Nerith::ScriptInstance* cube = context->createCubeTexture(16, bgra, true, 0);
        Nerith::ScriptInstance* flat = context->createTexture(16, 16, bgra, true, 0);
        Nerith::ClassClosure* bases = toplevel->playerClass(Abc::TextureBase::kClassId);
        Nerith::TaggedValue baseArgv[] = {bases->toValue()};
        Nerith::ScriptInstance* scriptMade = Nerith::scriptObjectOf(bases->construct(0, baseArgv));
        const auto bind = [&](int32_t sampler, Nerith::ScriptInstance* texture) {
            return raised(core, [&] {
                callOn(core, toplevel, context, "setTextureAt",
                       {Nerith::integerValue(sampler), texture != nullptr ? texture->toValue() : Nerith::kNullObjectValue});
            });
        };
        EXPECT_EQ(bind(1, cube).name, "");
        EXPECT_EQ(context->device()->state().textures[1].get(),
                  static_cast<PlayerScript::TextureBase3DObject*>(cube)->resource());
        EXPECT_EQ(bind(1, scriptMade).name, "");
        EXPECT_EQ(context->device()->state().textures[1].get(),
                  static_cast<PlayerScript::TextureBase3DObject*>(cube)->resource())
            << "a TextureBase of script's own binds nothing";
        EXPECT_EQ(bind(1, nullptr).name, "");
        EXPECT_EQ(context->device()->state().textures[1].get(), nullptr);
        EXPECT_EQ(bind(8, flat).id, 2006);

        const auto target = [&](Nerith::ScriptInstance* texture, int32_t surfaceSelector) {
            return raised(core, [&] {
                callOn(core, toplevel, context, "setRenderToTexture",
                       {texture != nullptr ? texture->toValue() : Nerith::kNullObjectValue, Nerith::kFalseValue,
                        Nerith::integerValue(0), Nerith::integerValue(surfaceSelector)});
            });
        };
        const Raised six = target(cube, 6);
        EXPECT_EQ(six.name, "ArgumentError");
        EXPECT_EQ(six.id, 0);
        EXPECT_EQ(six.message, "Cube textures need to have surfaceSelector [0..5]");
        // The empty device renders into no texture: refused, silently.
        EXPECT_EQ(target(cube, 5).name, "");
        EXPECT_EQ(context->device()->state().renderTexture.get(), nullptr);
        EXPECT_EQ(target(flat, 1).message, "2D textures need to have surfaceSelector = 0");
        EXPECT_EQ(target(nullptr, 0).message, "setRenderToTexture requires texture object.");
        EXPECT_EQ(target(scriptMade, 0).message,
                  "texture argument not derived from TextureBase (can be Texture, CubeTexture, or if supported, "
                  "RectangleTexture)");
    });
}

}  // namespace
}  // namespace player_script_testing
