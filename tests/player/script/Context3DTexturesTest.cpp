// Texture creation over an empty device: the order of the checks, the
// limits of each kind, the budget, and the uploads that are not built yet.
#include <functional>
#include <memory>

#include "PlayerLibraryConstants.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/TextureObjects.h"
#include "tests/player/script/Context3DTestSupport.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "CoreLibraryConstants.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::Context3DObject;

class Context3DTexturesTest : public PlayerScriptTest {};

Context3DObject* extendedContext(PlayerToplevel* toplevel) {
    auto* cls = static_cast<PlayerScript::Context3DClass*>(toplevel->playerClass(Abc::Context3D::kClassId));
    Context3DObject* context = cls->makeInstance();
    context->attachDevice(std::make_unique<Context3DEmptyDevice>(false, kBaselineExtended), nullptr);
    return context;
}

TEST_F(Context3DTexturesTest, TextureChecksRunInTheirOrder) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* bgra = core.internCString("bgra");
        struct Case {
            const char* what;
            std::function<void()> call;
            const char* message;
        };
        const Case cases[] = {
            {"width 0, bad format",
             [&] { context->createTexture(0, 4, core.internCString("BGRA"), false, 0); },
             "Error #2008: Parameter textureFormat must be one of the accepted values."},
            {"width 0", [&] { context->createTexture(0, 4, bgra, false, 0); },
             "Error #3681: Texture size is zero."},
            {"streaming 9", [&] { context->createTexture(256, 256, bgra, false, 9); },
             "Error #3711: The streaming levels is too large."},
            {"4096 on baseline", [&] { context->createTexture(4096, 4096, bgra, false, 0); },
             "Error #3683: Texture too big (max is 2048x2048)."},
            {"2048 cube", [&] { context->createCubeTexture(2048, bgra, false, 0); },
             "Error #3705: Cubemap texture too big (max is 1024x1024)."},
            {"3000 x 100 rectangle", [&] { context->createRectangleTexture(3000, 100, bgra, false); },
             "Error #3766: RectangleTexture too big (max is the larger of 2048x2048 or the size of the "
             "backbuffer)."},
            {"compressed rectangle",
             [&] { context->createRectangleTexture(64, 64, core.internCString("compressed"), false); },
             "Error #3762: This texture format is not supported for rectangle textures."},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raised(core, c.call).message, c.message) << c.what;
        EXPECT_EQ(raised(core, [&] { context->createTexture(256, 256, bgra, false, 8); }).name, "");
        EXPECT_EQ(
            raised(core, [&] { extendedContext(toplevel)->createTexture(4096, 4096, bgra, false, 0); }).name,
            "");
    });
}

TEST_F(Context3DTexturesTest, TheBudgetEndsAtTheCountLimit) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* bgra = core.internCString("bgra");
        // The textures stay reachable: a collected one gives its place back.
        auto* arrays = static_cast<Nerith::ArrayClass*>(toplevel->builtinClass(Nerith::kBuiltinClassArray));
        Nerith::ArrayObject* kept = arrays->newArrayFromValues(nullptr, 0);
        for (int i = 0; i < 4096; i++) {
            const Nerith::TaggedValue texture = context->createTexture(1, 1, bgra, false, 0)->toValue();
            kept->push(&texture, 1);
        }
        EXPECT_EQ(raised(core, [&] { context->createTexture(1, 1, bgra, false, 0); }).id, 3691);
    });
}

TEST_F(Context3DTexturesTest, UploadsNotBuiltYetSayWhatIsMissing) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        auto* texture = static_cast<PlayerScript::Texture3DObject*>(
            context->createTexture(4, 4, core.internCString("bgra"), true, 0));
        const Raised compressed =
            raised(core, [&] { texture->uploadCompressedTextureFromByteArray(nullptr, 0, false); });
        EXPECT_EQ(compressed.id, 1001);
        EXPECT_NE(texture->resource(), nullptr);
        texture->dispose();
        texture->dispose();
        EXPECT_EQ(texture->resource(), nullptr);
        Nerith::ClassClosure* textures = toplevel->playerClass(Abc::Texture::kClassId);
        Nerith::TaggedValue argv[] = {textures->toValue()};
        EXPECT_EQ(raised(core, [&] { textures->construct(0, argv); }).id, 2012);
        Nerith::ClassClosure* bases = toplevel->playerClass(Abc::TextureBase::kClassId);
        Nerith::TaggedValue baseArgv[] = {bases->toValue()};
        EXPECT_EQ(raised(core, [&] { bases->construct(0, baseArgv); }).name, "");
    });
}

Nerith::ByteArrayObject* bytesOfLength(PlayerToplevel* toplevel, uint32_t length) {
    Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    bytes->store().setLength(length);
    return bytes;
}

TEST_F(Context3DTexturesTest, UploadsFillTheLevelsTheyFit) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        auto* texture = static_cast<PlayerScript::Texture3DObject*>(
            context->createTexture(4, 4, core.internCString("bgra"), false, 0));
        auto* device = static_cast<Context3DTexture*>(texture->resource());
        EXPECT_EQ(device->missingLevels(), 0b111u);
        struct Case {
            uint32_t length, offset, level;
            int32_t id;
        };
        // id -1: nothing raised.
        for (const Case& c : {Case{63, 0, 0, 3669}, Case{64, 1, 0, 3669}, Case{4, 0, 2, -1}, Case{4, 0, 3, 3669},
                              Case{68, 4, 0, -1}}) {
            const Raised error =
                raised(core, [&] { texture->uploadFromByteArray(bytesOfLength(toplevel, c.length), c.offset, c.level); });
            EXPECT_EQ(error.id, c.id) << c.length << " " << c.offset << " " << c.level;
        }
        EXPECT_EQ(device->missingLevels(), 0b010u) << "levels 0 and 2 uploaded";
        EXPECT_EQ(raised(core, [&] { texture->uploadFromByteArray(nullptr, 0, 0); }).id, 2007);
        auto* cube = static_cast<PlayerScript::TextureCube3DObject*>(
            context->createCubeTexture(2, core.internCString("bgra"), false, 0));
        EXPECT_EQ(raised(core, [&] { cube->uploadFromByteArray(bytesOfLength(toplevel, 16), 0, 6, 0); }).id, 2004);
        EXPECT_EQ(raised(core, [&] { cube->uploadFromByteArray(bytesOfLength(toplevel, 16), 0, 5, 0); }).name, "");
        // Packed formats take two bytes a pixel; compressed ones nothing yet.
        for (const char* format : {"bgrPacked565", "bgraPacked4444"}) {
            auto* packed = static_cast<PlayerScript::Texture3DObject*>(
                context->createTexture(4, 4, core.internCString(format), false, 0));
            auto* packedLevels = static_cast<Context3DTexture*>(packed->resource());
            EXPECT_EQ(
                raised(core, [&] { packed->uploadFromByteArray(bytesOfLength(toplevel, 31), 0, 0); }).id,
                3669)
                << format;
            EXPECT_EQ(
                raised(core, [&] { packed->uploadFromByteArray(bytesOfLength(toplevel, 34), 2, 0); }).name,
                "")
                << format;
            EXPECT_EQ(packedLevels->missingLevels(), 0b110u) << format;
        }
        auto* compressed = static_cast<PlayerScript::Texture3DObject*>(
            context->createTexture(4, 4, core.internCString("compressed"), false, 0));
        EXPECT_EQ(
            raised(core, [&] { compressed->uploadFromByteArray(bytesOfLength(toplevel, 64), 0, 0); }).id,
            1001);
        context->dispose(false);
        EXPECT_EQ(raised(core, [&] { texture->uploadFromByteArray(bytesOfLength(toplevel, 64), 0, 0); }).id, 3694);
        texture->dispose();
        EXPECT_EQ(raised(core, [&] { texture->uploadFromByteArray(bytesOfLength(toplevel, 64), 0, 0); }).name, "");
    });
}

}  // namespace
}  // namespace player_script_testing
