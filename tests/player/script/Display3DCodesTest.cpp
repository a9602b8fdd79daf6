// The zarvo.display3D constants classes and the code tables their strings
// are looked up in: what the Context3D natives turn each mode string into.
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerStrings.h"
#include "render/3d/script/Display3DCodes.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace codes = PlayerScript::display3d;

class Display3DCodesTest : public PlayerScriptTest {};

TEST_F(Display3DCodesTest, ConstantsClassesHoldTheirValues) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        struct Case {
            uint32_t classId;
            const char* name;
            const char* reads;
        };
        const Case cases[] = {
            {Abc::Context3DClearMask::kClassId, "ALL", "7"},
            {Abc::Context3DClearMask::kClassId, "STENCIL", "4"},
            {Abc::Context3DBlendFactor::kClassId, "ONE_MINUS_DESTINATION_COLOR", "oneMinusDestinationColor"},
            {Abc::Context3DProfile::kClassId, "BASELINE_EXTENDED", "baselineExtended"},
            {Abc::Context3DTextureFormat::kClassId, "BGR_PACKED", "bgrPacked565"},
            {Abc::Context3DVertexBufferFormat::kClassId, "BYTES_4", "bytes4"},
            {Abc::Context3DWrapMode::kClassId, "CLAMP", "clamp"},
            {Abc::Context3DMipFilter::kClassId, "MIPLINEAR", "miplinear"},
            {Abc::Context3DBufferUsage::kClassId, "DYNAMIC_DRAW", "dynamicDraw"},
            {Abc::Context3DStencilAction::kClassId, "DECREMENT_WRAP", "decrementWrap"},
            {Abc::Context3DRenderMode::kClassId, "SOFTWARE", "software"},
        };
        for (const Case& c : cases) {
            const Nerith::TaggedValue cls = toplevel->playerClass(c.classId)->toValue();
            EXPECT_EQ(text(core.valueToString(toplevel->getPublicProperty(cls, core.internCString(c.name)))),
                      c.reads)
                << c.name;
        }
    });
}

TEST_F(Display3DCodesTest, StringsTurnIntoTheirCodes) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        struct Case {
            codes::CodeTable table;
            const char* text;
            int32_t code;
        };
        const Case cases[] = {
            {codes::kWrapModes, "clamp", 0},
            {codes::kWrapModes, "repeat", 1},
            {codes::kVertexStreamFormats, "rgba", 65},
            {codes::kVertexStreamFormats, "bytes4", 65},
            {codes::kVertexStreamFormats, "float3", 48},
            {codes::kTriangleFaces, "frontAndBack", 3},
            {codes::kTriangleFaces, "none", 0},
            {codes::kTextureFormats, "compressedAlpha", 8},
            {codes::kTextureFormats, "bgraPacked4444", 10},
            {codes::kBlendFactors, "one", 1},
            {codes::kBlendFactors, "oneMinusDestinationColor", 9},
            {codes::kCompareModes, "notEqual", 7},
            {codes::kStencilActions, "set", 7},
            {codes::kStencilActions, "invert", 4},
            {codes::kMipFilters, "miplinear", 2},
            {codes::kTextureFilters, "linear", 1},
            {codes::kProgramTypes, "fragment", 1},
            {codes::kBufferUsages, "dynamicDraw", 1},
        };
        for (const Case& c : cases)
            EXPECT_EQ(toplevel->lookupEnumConstant(c.table, "p", core.newStringUTF8(c.text)), c.code)
                << c.text;
    });
}

TEST_F(Display3DCodesTest, RefusedStringsNameTheirParameter) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const char* spelling : {"Float4", " float4", "float4 "}) {
            const Raised wrong = raised(core, [&] {
                toplevel->lookupEnumConstant(codes::kVertexStreamFormats, "vertexStreamFormat",
                                             core.newStringUTF8(spelling));
            });
            EXPECT_EQ(wrong.name, "ArgumentError") << spelling;
            EXPECT_EQ(wrong.message,
                      "Error #2008: Parameter vertexStreamFormat must be one of the accepted values.");
        }
        const Raised null = raised(
            core, [&] { toplevel->lookupEnumConstant(codes::kBlendFactors, "sourceFactor", nullptr); });
        EXPECT_EQ(null.name, "TypeError");
        EXPECT_EQ(null.message, "Error #2007: Parameter sourceFactor must be non-null.");
    });
}

TEST_F(Display3DCodesTest, ProfileCodesNameTheirProfiles) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore&, PlayerToplevel* toplevel) {
        EXPECT_EQ(text(codes::profileName(toplevel, 0)), "baselineConstrained");
        EXPECT_EQ(text(codes::profileName(toplevel, 1)), "baseline");
        EXPECT_EQ(text(codes::profileName(toplevel, 2)), "baselineExtended");
        EXPECT_EQ(codes::profileName(toplevel, -1), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
