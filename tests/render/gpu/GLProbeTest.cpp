// Reading the GL implementation: versions, vendors, extension levels, and
// how sample configurations sort into antialias levels.
#include <gtest/gtest.h>

#include <string>

#include "render/gpu/context/GLExtensionLevels.h"
#include "render/gpu/context/SampleLevels.h"

namespace {

TEST(GLProbeTest, VersionTextsParseToTheirNumbers) {
    const struct {
        const char* text;
        bool parsed;
        int32_t major;
        int32_t minor;
    } cases[] = {
        {"OpenGL ES 3.2 Mesa 24.2.8-1", true, 3, 2},
        {"OpenGL ES 2.0", true, 2, 0},
        {"OpenGL ES-CM 1.1 Mesa", true, 1, 1},
        // A point without digits on both sides is passed over.
        {"v. 10.25 (build)", true, 10, 25},
        {"no numbers.", false, 0, 0},
    };
    for (const auto& each : cases) {
        int32_t major = 0;
        int32_t minor = 0;
        EXPECT_EQ(parseGLVersion(each.text, major, minor), each.parsed) << each.text;
        EXPECT_EQ(major, each.major) << each.text;
        EXPECT_EQ(minor, each.minor) << each.text;
    }
}

TEST(GLProbeTest, VendorsAreKnownBySubstring) {
    const struct {
        const char* text;
        int32_t vendor;
    } cases[] = {
        {"Mesa", kGLVendorOther},
        {"NVIDIA Corporation", kGLVendorNVIDIA},
        {"Qualcomm", kGLVendorQualcomm},
        {"Imagination Technologies", kGLVendorImagination},
        {"Apple Computer, Inc.", kGLVendorImagination},
        {"QNX Software Systems", kGLVendorImagination},
        {"ARM", kGLVendorARM},
        {nullptr, kGLVendorOther},
    };
    for (const auto& each : cases)
        EXPECT_EQ(glVendorOf(each.text), each.vendor) << (each.text != nullptr ? each.text : "(none)");
}

TEST(GLProbeTest, AnExtensionAnswersTheFirstSuffixItIsOfferedUnder) {
    const char* extensions =
        "GL_EXT_discard_framebuffer GL_APPLE_framebuffer_multisample GL_EXT_shader_framebuffer_fetch "
        "GL_OES_packed_depth_stencil GL_EXT_framebuffer_multisample";
    EXPECT_EQ(glExtensionLevel(extensions, "discard_framebuffer"), 4);
    // EXT comes before APPLE in the suffix order.
    EXPECT_EQ(glExtensionLevel(extensions, "framebuffer_multisample"), 4);
    EXPECT_EQ(glExtensionLevel("GL_APPLE_framebuffer_multisample", "framebuffer_multisample"), 6);
    EXPECT_EQ(glExtensionLevel(extensions, "packed_depth_stencil"), 3);
    EXPECT_EQ(glExtensionLevel(extensions, "texture_2D_limited_npot"), 0);
    EXPECT_EQ(glExtensionLevel(nullptr, "bgra"), 0);
    // A name longer than the search buffer finds nothing rather than a cut.
    EXPECT_EQ(glExtensionLevel(extensions, std::string(200, 'x').c_str()), 0);
}

TEST(GLProbeTest, SampleCountsGiveLevelsAndTheMaximumSkipsHigherOnes) {
    const struct {
        int32_t samples;
        int32_t coverage;
        int32_t level;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {4, 0, 2}, {8, 0, 3}, {0, 4, 1}, {2, 8, 2}, {4, 16, 3}};
    for (const auto& each : cases)
        EXPECT_EQ(sampleConfigLevel({0, each.samples, each.coverage, 0, 0}), each.level)
            << each.samples << " samples, " << each.coverage << " coverage";

    GLCapabilities caps;
    caps.maxAntialiasLevel = 2;
    caps.allowSamples = true;
    caps.allowLayerSamples = false;
    std::vector<SampleConfig> configs{{}, {0, 2, 0, 0, 0}, {0, 4, 0, 0, 0}, {0, 8, 0, 0, 0}};
    SampleLevelTable table;
    sortSampleConfigsIntoLevels(configs, caps, table);
    EXPECT_EQ(table[kLevelSetOffscreen][1].samples, 2);
    EXPECT_EQ(table[kLevelSetOffscreen][2].samples, 4);
    // The 8-sample configuration is above the maximum level.
    EXPECT_NE(table[kLevelSetOffscreen][3].samples, 8);
    // The layer allows no samples: its levels stay empty.
    for (int32_t level = 0; level < kLevelCount; level++)
        EXPECT_EQ(table[kLevelSetLayer][level].level, 0);
}

TEST(GLProbeTest, AnEmptyLevelBorrowsTheLevelBelowOrSupersamplesIt) {
    GLCapabilities caps;
    caps.maxAntialiasLevel = 2;
    caps.allowSamples = true;
    std::vector<SampleConfig> configs{{}, {0, 2, 0, 0, 0}};
    SampleLevelTable table;
    sortSampleConfigsIntoLevels(configs, caps, table);
    EXPECT_EQ(table[kLevelSetOffscreen][2].samples, 2);
    EXPECT_EQ(table[kLevelSetOffscreen][2].supersampleFactor, 0);

    caps.fillSupersample = true;
    sortSampleConfigsIntoLevels(configs, caps, table);
    EXPECT_EQ(table[kLevelSetOffscreen][2].supersampleFactor, 4);
    EXPECT_EQ(table[kLevelSetOffscreen][2].level, 2);
}

}  // namespace
