// The render interface's programs: the generated text, the cache and the
// builds on Mesa.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/ProgramCache.h"
#include "render/gpu/interface/ShaderText.h"
#include "tests/render/gpu/support/GLContextFixture.h"

namespace {

ProgramKey fillKey(uint32_t kind, uint16_t features, uint8_t blend, uint8_t shape) {
    ProgramKey key;
    key.kind = kind;
    key.features = features;
    key.blendMode = blend;
    key.shape = shape;
    return key;
}

TEST(ShaderText, SolidAreaFillIsExactlyItsFragments) {
    GLSLProgramBuilder builder;
    ASSERT_TRUE(writeProgramText(builder, fillKey(ProgramKey::kSolid, 0, 0, 0), ShaderTextOptions{}));
    EXPECT_EQ(builder.source(GLSLProgramBuilder::kVertex),
              "uniform vec4 u_viewTransform;\nuniform vec4 u_modelTransform;\nuniform vec4 u_modelOffset;\n"
              "uniform float u_screenDepth;\nattribute vec2 a_position;\n"
              "void main() {\n"
              "vec4 world_pos;\nvec4 object_pos;\nobject_pos = vec4(vec3(a_position, 0.0), 1.0);\n"
              "world_pos = vec4(vec3(object_pos.xy*u_modelTransform.xw + object_pos.yx*u_modelTransform.zy, "
              "0)+u_modelOffset.xyz,1.0);\n"
              "gl_Position = vec4(vec3(u_viewTransform.xy * world_pos.xy + u_viewTransform.zw,u_screenDepth),1.0);\n"
              "}");
    EXPECT_EQ(builder.source(GLSLProgramBuilder::kFragment),
              "precision mediump float;\nuniform vec4 u_solidColor;\nvoid main() {\nvec4 cur_color;\n"
              "cur_color = u_solidColor;\ngl_FragColor = cur_color;\n}");
}

TEST(ShaderText, FramebufferFetchPutsItsExtensionFirstAndBlendsBeforeTheResult) {
    const ShaderTextOptions fetch{true, true};
    GLSLProgramBuilder builder;
    ASSERT_TRUE(writeProgramText(builder, fillKey(ProgramKey::kSolid, 0, 0, 0), fetch));
    EXPECT_EQ(builder.source(GLSLProgramBuilder::kFragment).find("#extension"), std::string::npos);

    ASSERT_TRUE(writeProgramText(builder, fillKey(ProgramKey::kSolid, 0, 3, 0), fetch));
    const std::string fragment = builder.source(GLSLProgramBuilder::kFragment);
    EXPECT_EQ(fragment.rfind("#extension GL_NV_shader_framebuffer_fetch : enable\nprecision mediump float;\n", 0),
              0u);
    const size_t multiply = fragment.find("float da = 1.0 - gl_LastFragColor.a;");
    ASSERT_NE(multiply, std::string::npos);
    EXPECT_LT(multiply, fragment.find("gl_FragColor = cur_color;"));

    // Without fetch only invert changes the text.
    ASSERT_TRUE(writeProgramText(builder, fillKey(ProgramKey::kSolid, 0, 10, 0), ShaderTextOptions{}));
    EXPECT_NE(builder.source(GLSLProgramBuilder::kFragment).find("cur_color.rgb = cur_color.aaa;"),
              std::string::npos);
}

TEST(ProgramCacheTable, DoublesAtHalfLoadAndMatchesExtraLists) {
    ProgramCache cache;
    EXPECT_EQ(cache.bucketCount(), 16u);
    for (uint8_t blend = 0; blend < 8; ++blend)
        cache.insertShared(fillKey(ProgramKey::kSolid, 0, blend, 0), nullptr);
    EXPECT_EQ(cache.bucketCount(), 16u);
    cache.insertShared(fillKey(ProgramKey::kSolid, 0, 8, 0), nullptr);
    EXPECT_EQ(cache.bucketCount(), 32u);
    EXPECT_EQ(cache.size(), 9u);

    ProgramKey stored = fillKey(0x7000, 0, 0, 0);
    stored.hasExtra = true;
    stored.extra = {1, 2};
    ProgramKey probe = stored;
    probe.extra = {1, 2, 3};
    EXPECT_FALSE(stored.matches(probe));
    probe.extra = {1, 2};
    EXPECT_TRUE(stored.matches(probe));
    // A stored key without a list matches on its words alone.
    EXPECT_TRUE(fillKey(0x7000, 0, 0, 0).matches(probe));
    cache.clear();
    EXPECT_EQ(cache.bucketCount(), 16u);
}

class GLProgramTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(16, 16);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(context->makeCurrent());
    }
    void TearDown() override {
        ri.reset();
        GLContextFixture::TearDown();
    }
    std::unique_ptr<GLRenderInterface> ri;
};

TEST_F(GLProgramTest, EveryFillAndFixedProgramBuildsOnMesa) {
    using K = ProgramKey;
    const ProgramKey keys[] = {
        fillKey(K::kSolid, 0, 1, 0),
        fillKey(K::kSolid, K::kScale9 | K::kScale9Mapping, 3, 0),
        fillKey(K::kSolid, 0, 1, 0x30),
        fillKey(K::kSolid, 0, 1, 0x40),
        fillKey(K::kSolid, 0, 1, 0x50),
        fillKey(K::kSolid, 0, 1, 0x60),
        fillKey(K::kBitmap, K::kColourTransform | K::kRepeat | K::kSwapRedBlue, 1, 0),
        fillKey(K::kBitmap, K::kColourTransform | K::kAlphaOnlyTransform | K::kProjective | K::kPerVertexUVT, 1, 0),
        fillKey(K::kBitmap, K::kProjective, 12, 0),
        fillKey(K::kBitmap, K::kVideoLuma, 1, 0),
        fillKey(K::kBitmap, K::kVideoLumaAlpha, 1, 0),
        fillKey(K::kBitmap, K::kScale9 | K::kScale9Mapping, 1, 0x20),
        fillKey(K::kGradient, 0, 1, 0x00),
        fillKey(K::kGradient, 0, 1, 0x31),
        fillKey(K::kGradient, 0, 1, 0x22),
        fillKey(K::kTextureQuad, K::kColourTransform, 1, 0),
        fillKey(K::kTextureBatch, 0, 1, 0),
        fillKey(K::kColouredGlyphs, 0, 1, 0),
    };
    for (const ProgramKey& key : keys)
        EXPECT_NE(ri->program(key), nullptr) << std::hex << key.kind << " " << key.features << " " << int(key.shape);
    // Keys that differ only in the blend byte are two keys, and two
    // programs where their texts differ (the invert blend's does); the
    // same key again is the cached one.
    EXPECT_NE(ri->program(keys[0]), ri->program(fillKey(K::kSolid, 0, 10, 0)));
    EXPECT_EQ(ri->program(keys[0]), ri->program(keys[0]));
    EXPECT_EQ(ri->programCache().size(), std::size(keys) + 1);

    ri->releaseGpuResources();
    EXPECT_EQ(ri->programCache().size(), 0u);
    EXPECT_NE(ri->program(keys[0]), nullptr);
}

TEST_F(GLProgramTest, KeysWhoseTextsAreEqualShareOneProgram) {
    // Filter passes whose flags change nothing in their text: the driver
    // compiles each text once, and each key keeps its cache entry.
    const auto pass = [](const char* body) {
        return [body](GLSLProgramBuilder& b, const ProgramKey&) {
            b.appendDeclarations(GLSLProgramBuilder::kVertex, "attribute vec2 a_position;\n");
            b.bindAttribute(0, "a_position");
            b.appendBody(GLSLProgramBuilder::kVertex, "gl_Position = vec4(a_position, 0.0, 1.0);\n");
            b.appendDeclarations(GLSLProgramBuilder::kFragment, "precision mediump float;\n");
            b.appendBody(GLSLProgramBuilder::kFragment, body);
            return true;
        };
    };
    const auto passKey = [](uint32_t flags) {
        ProgramKey key = fillKey(0x0107, 0, 0, 0);
        key.hasExtra = true;
        key.extra = {flags << 24, 0x46494C54};
        return key;
    };
    GLShaderProgram* cleared = ri->program(passKey(1), pass("gl_FragColor = vec4(1.0);\n"));
    GLShaderProgram* padded = ri->program(passKey(2), pass("gl_FragColor = vec4(1.0);\n"));
    GLShaderProgram* other = ri->program(passKey(3), pass("gl_FragColor = vec4(0.5);\n"));
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared, padded);
    EXPECT_NE(cleared, other);
    EXPECT_EQ(ri->programCache().size(), 3u);
    EXPECT_EQ(ri->programCache().programCount(), 2u);
    // The shared program is the cached one for both keys.
    EXPECT_EQ(ri->program(passKey(2), pass("")), cleared);

    ri->releaseGpuResources();
    EXPECT_EQ(ri->programCache().size(), 0u);
    EXPECT_EQ(ri->programCache().programCount(), 0u);
}

TEST_F(GLProgramTest, RefusedTextIsReportedOncePerKeyAndTriedAgain) {
    // Projective coordinates with scale-9 assign a vec2 to the vec4
    // varying: GL refuses the text.
    const ProgramKey refused = fillKey(ProgramKey::kBitmap, ProgramKey::kScale9 | ProgramKey::kProjective, 1, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ri->program(refused), nullptr);
    EXPECT_EQ(ri->program(refused), nullptr);
    const std::string reports = ::testing::internal::GetCapturedStderr();
    const size_t first = reports.find("GL refused");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(reports.find("GL refused", first + 1), std::string::npos);
    EXPECT_EQ(ri->programCache().size(), 0u);
}

TEST_F(GLProgramTest, UniformLocationsAreCachedByNameAddressUpTo64) {
    GLSLProgramBuilder builder;
    std::string declarations = "precision mediump float;\n";
    std::string body = "vec4 sum = vec4(0.0);\n";
    std::vector<std::string> names;
    for (int i = 0; i < 65; ++i) {
        names.push_back("u_value" + std::to_string(i));
        declarations += "uniform float " + names.back() + ";\n";
        body += "sum.x += " + names.back() + ";\n";
    }
    body += "gl_FragColor = sum;\n";
    builder.appendDeclarations(GLSLProgramBuilder::kVertex, "attribute vec2 a_position;\n");
    builder.appendBody(GLSLProgramBuilder::kVertex, "gl_Position = vec4(a_position, 0.0, 1.0);\n");
    builder.bindAttribute(0, "a_position");
    builder.appendDeclarations(GLSLProgramBuilder::kFragment, declarations.c_str());
    builder.appendBody(GLSLProgramBuilder::kFragment, body.c_str());
    std::unique_ptr<GLShaderProgram> program = builder.build();
    ASSERT_NE(program, nullptr) << builder.message();
    program->use();
    for (const std::string& name : names)
        EXPECT_TRUE(program->setUniform1f(name.c_str(), 1.0f)) << name;
    EXPECT_EQ(program->cachedUniformCount(), GLShaderProgram::kMaxCachedUniforms);
    EXPECT_FALSE(program->setUniform1f("u_absent", 1.0f));
    program->setUniformCacheEnabled(false);
    EXPECT_EQ(program->cachedUniformCount(), 0u);
}

}  // namespace
