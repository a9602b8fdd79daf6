// GLSL ES generation from KGAL: the text without GL, and the builder and
// program on Mesa.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ioskit/GLContext.h"
#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/3d/kgal/KgalGlsl.h"
#include "render/3d/kgal/KgalProgramInfo.h"
#include "tests/render/3d/support/KgalAssembler.h"

using kgaltest::assemble;

namespace {

std::string generate(int stage, const std::string& text, GLSLProgramBuilder& builder,
                     const char* vendor = nullptr, const char* renderer = nullptr,
                     bool separateAlpha = false) {
    const std::vector<uint8_t> code = assemble(uint8_t(stage), text);
    KgalProgramInfo info;
    analyzeKgalProgram(code.data(), code.size(), info);
    EXPECT_EQ(
        emitGlslFromKgal(builder, stage, code.data(), code.size(), info, vendor, renderer, separateAlpha), 1);
    return builder.source(stage);
}

std::string generate(int stage, const std::string& text) {
    GLSLProgramBuilder builder;
    return generate(stage, text, builder);
}

TEST(KgalGlsl, MatrixProgramText) {
    EXPECT_EQ(
        generate(0, "m44 op, va0, vc0"),
        "uniform highp float yflip;\n"
        "uniform highp vec4 vc0;\nuniform highp vec4 vc1;\nuniform highp vec4 vc2;\nuniform highp vec4 vc3;\n"
        "highp vec4 intt0;\n"
        "attribute highp vec4 a0;\n"
        "highp vec4 outpos;\n"
        "void main() {\n"
        "intt0.x=float(dot(vec4(a0),vec4(vc0)));\n"
        "intt0.y=float(dot(vec4(a0),vec4(vc1)));\n"
        "intt0.z=float(dot(vec4(a0),vec4(vc2)));\n"
        "intt0.w=float(dot(vec4(a0),vec4(vc3)));\n"
        "outpos=vec4(intt0);\n"
        "gl_Position = vec4(outpos.x, yflip*outpos.y, outpos.z*2.0 - outpos.w, outpos.w);\n"
        "}");
}

TEST(KgalGlsl, Statements) {
    const struct {
        const char* program;
        const char* statement;
    } cases[] = {
        {"mov ft0.xy, v0.yx\nmov oc, ft0.xyyy", "t0.xy=vec2(v0.yx);\n"},
        {"mov ft2, v0\nsge ft1.x, ft2, fc0\nmov oc, ft1.xxxx", "t1.x=float(t2.x>=fc0.x);\n"},
        {"mov ft2, v0\nsge ft1, ft2, fc0\nmov oc, ft1", "t1=vec4(greaterThanEqual(t2,fc0));\n"},
        {"tex ft0, v0, fs0 <2d,linear,bias=4>\nmov oc, ft0",
         "t0=vec4(texture2D(s0,vec2(v0),float(0.500000)));\n"},
        {"tex ft0.xy, v0, fs0 <cube,linear>\nmov oc, ft0.xyyy", "t0.xy=vec2(textureCube(s0,vec3(v0)).xy);\n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(generate(1, c.program).find(c.statement), std::string::npos) << c.program << "\n"
                                                                               << generate(1, c.program);
}

TEST(KgalGlsl, KillsCloseTheirBlocks) {
    for (uint32_t version : {0u, 1u}) {
        const std::vector<uint8_t> code = assemble(1, "kil v0.x\nkil v0.y\nmov oc, v0", version);
        KgalProgramInfo info;
        analyzeKgalProgram(code.data(), code.size(), info);
        GLSLProgramBuilder builder;
        ASSERT_EQ(emitGlslFromKgal(builder, 1, code.data(), code.size(), info), 1);
        const std::string text = builder.source(1);
        EXPECT_NE(text.find("if(float(v0.x)>=0.0) {\n;\n"), std::string::npos) << text;
        const std::string end = "} else { discard;}\n} else { discard;}\n}";
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
    }
}

TEST(KgalGlsl, VendorPrecisionAndWorkaround) {
    const char* program = "kil v0.x\nmov oc, v0";
    GLSLProgramBuilder tegra3;
    const std::string high = generate(1, program, tegra3, "NVIDIA Corporation", "NVIDIA Tegra 3");
    EXPECT_EQ(high.find("mediump"), std::string::npos);
    EXPECT_EQ(high.find("dodiscard"), std::string::npos);
    GLSLProgramBuilder tegra;
    const std::string workaround = generate(1, program, tegra, "NVIDIA Corporation", "NVIDIA Tegra");
    EXPECT_NE(workaround.find("outColor=vec4(v0);"), std::string::npos) << workaround;
    EXPECT_NE(workaround.find("} else { dodiscard=true;}\n"), std::string::npos);
    EXPECT_NE(generate(1, "mov ft0, v0\nmov oc, ft0").find("mediump vec4 t0;"), std::string::npos);
}

TEST(KgalGlsl, BindingsAndIndirectConstants) {
    GLSLProgramBuilder builder;
    generate(0, "add vt0, va1, va3\nmov op, vt0", builder);
    ASSERT_EQ(builder.attributeBindings().size(), 2u);
    EXPECT_EQ(builder.attributeBindings()[0].name, "a1");
    EXPECT_EQ(builder.attributeBindings()[0].value, 0);
    EXPECT_EQ(builder.attributeBindings()[1].name, "a3");
    EXPECT_EQ(builder.attributeBindings()[1].value, 1);

    GLSLProgramBuilder samplers;
    generate(1, "tex ft0, v0, fs0 <2d,linear,mode=2>\ntex ft1, v0, fs1 <2d,linear>\nadd oc, ft0, ft1",
             samplers, nullptr, nullptr, true);
    const auto& bound = samplers.samplerBindings();
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_EQ(bound[0].name, "s0");
    EXPECT_EQ(bound[0].value, 0);
    EXPECT_EQ(bound[1].name, "w0");
    EXPECT_EQ(bound[1].value, 1);
    EXPECT_EQ(bound[2].name, "s1");
    EXPECT_EQ(bound[2].value, 2);

    GLSLProgramBuilder indirect;
    const std::string text = generate(0, "mov vt0, vc[va0.x+4]\nadd op, vt0, vc7", indirect);
    EXPECT_NE(text.find("uniform highp vec4 vcarrr[128];\n"), std::string::npos);
    EXPECT_NE(text.find("t0=vec4(vcarrr[int(a0.x)+4]);"), std::string::npos) << text;
    EXPECT_NE(text.find("outpos=vec4(t0 + vcarrr[7]);"), std::string::npos);
    EXPECT_EQ(text.find("vc7;"), std::string::npos);
}

TEST(GLSLProgramBuilderText, StagesAndBindingNames) {
    GLSLProgramBuilder builder;
    builder.appendDeclarations(0, "attribute vec4 a;\n");
    builder.appendBody(0, "gl_Position = a;\n");
    EXPECT_EQ(builder.stageState(0), GLSLProgramBuilder::kAssembled);
    EXPECT_EQ(builder.source(0), "attribute vec4 a;\nvoid main() {\ngl_Position = a;\n}");
    builder.setCompleteSource(1, "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_EQ(builder.source(1), "void main() { gl_FragColor = vec4(1.0); }");
    builder.bindAttribute(0, std::string(70, 'n').c_str());
    EXPECT_EQ(builder.attributeBindings()[0].name, std::string(63, 'n'));
}

class MesaProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(ioskit::GLContext::setCurrentContext(context.get()));
    }
    void TearDown() override { ioskit::GLContext::setCurrentContext(nullptr); }
    std::unique_ptr<ioskit::GLContext> context;
};

TEST_F(MesaProgramTest, GeneratedProgramsLink) {
    const struct {
        const char* vertex;
        const char* fragment;
    } pairs[] = {
        {"m44 op, va0, vc0\nmov v0, va1", "mov oc, v0"},
        {"m44 op, va0, vc0\nmov v0, va1", "tex ft0, v0, fs0 <2d,linear,bias=4>\nkil ft0.x\nmul oc, ft0, fc0"},
        {"mov vt0, vc[va0.x+4]\nmov op, vt0\nmov v0, va1",
         "mov ft0, v0\nsge ft1.x, ft0, fc0\nseq ft2, ft0, fc1\nnrm ft3.xyz, ft0\nadd ft3.w, ft1.x, "
         "ft2.y\nmov oc, ft3"},
        {"mov op, va0\nmov v0, va1",
         "tex ft0, v0, fs2 <cube,linear,miplinear>\nm33 ft1.xyz, ft0, fc0\nmov ft1.w, fc3.w\nmov oc, ft1"},
    };
    for (const auto& pair : pairs) {
        GLSLProgramBuilder builder;
        generate(0, pair.vertex, builder);
        generate(1, pair.fragment, builder);
        std::unique_ptr<GLShaderProgram> program = builder.build();
        ASSERT_NE(program, nullptr) << builder.message() << "\n" << pair.vertex << "\n" << pair.fragment;
        EXPECT_FALSE(program->uniformCacheEnabled());
        const int32_t* table = program->constantLocations();
        ASSERT_NE(table, nullptr);
        EXPECT_GE(table[GLShaderProgram::kYflipAt], 0);
    }
}

// Both ways of translating into the builder, without the device's vendor
// strings and with them and the separate-alpha flag, give programs that
// draw: a triangle over the whole target in the colour of fc0, its
// constants and "yflip" set through the constant location table.
TEST_F(MesaProgramTest, TranslatedProgramsDrawThroughTheirConstantTable) {
    const struct {
        const char* vendor;
        const char* renderer;
        bool separateAlpha;
    } translations[] = {{nullptr, nullptr, false}, {"NVIDIA Corporation", "NVIDIA Tegra", true}};
    constexpr int kSide = 8;
    GLuint target = 0, framebuffer = 0, vertices = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kSide, kSide);
    const float corners[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    for (const auto& t : translations) {
        SCOPED_TRACE(t.vendor ? t.vendor : "no vendor");
        GLSLProgramBuilder builder;
        generate(0, "mov op, va0", builder, t.vendor, t.renderer, t.separateAlpha);
        generate(1, "mov oc, fc0", builder, t.vendor, t.renderer, t.separateAlpha);
        std::unique_ptr<GLShaderProgram> program = builder.build();
        ASSERT_NE(program, nullptr) << builder.message();
        const int32_t* table = program->constantLocations();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table[1], 0) << "fc0 is the highest fragment constant";
        program->use();
        glUniform4f(table[GLShaderProgram::kFragmentConstantsAt], 51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1);
        glUniform1f(table[GLShaderProgram::kYflipAt], 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        uint8_t pixels[kSide * kSide * 4];
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (int i = 0; i < kSide * kSide; ++i) {
            const uint8_t* p = pixels + 4 * i;
            EXPECT_EQ((p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]), 0x336699FF) << "pixel " << i;
        }
    }
    glDeleteBuffers(1, &vertices);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
}

TEST_F(MesaProgramTest, ConstantTableAndUniformCache) {
    GLSLProgramBuilder builder;
    generate(0, "mov vt0, vc[va0.x+4]\nmov op, vt0", builder);
    generate(1, "mov oc, fc3", builder);
    std::unique_ptr<GLShaderProgram> program = builder.build();
    ASSERT_NE(program, nullptr) << builder.message();
    const int32_t* table = program->constantLocations();
    EXPECT_GE(table[0], 0);
    EXPECT_EQ(table[1], 3);
    EXPECT_EQ(table[30], 127);
    EXPECT_GE(table[GLShaderProgram::kVertexConstantsAt + 127], 0);

    // A hand-written program keeps 64 names cached; the 65th is asked of
    // GL on every call.
    std::string declarations;
    std::string sum = "vec4 s = vec4(0.0);\n";
    std::vector<std::string> names;
    for (int i = 0; i < 65; ++i) {
        names.push_back("u" + std::to_string(i));
        declarations += "uniform vec4 " + names.back() + ";\n";
        sum += "s += " + names.back() + ";\n";
    }
    GLSLProgramBuilder plain;
    plain.appendDeclarations(0, (declarations + "attribute vec4 a;\n").c_str());
    plain.appendBody(0, (sum + "gl_Position = a + s;\n").c_str());
    plain.setCompleteSource(1, "void main() { gl_FragColor = vec4(1.0); }");
    std::unique_ptr<GLShaderProgram> many = plain.build();
    ASSERT_NE(many, nullptr) << plain.message();
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : names)
            EXPECT_TRUE(many->hasUniform(name.c_str()));
    EXPECT_EQ(many->cachedUniformCount(), 64u);
    many->setUniformCacheEnabled(false);
    EXPECT_EQ(many->cachedUniformCount(), 0u);
}

}  // namespace
