// KGAL validation: the rules in their order with their ids and texts, the
// linkage of a pair, and the analysis record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/3d/kgal/KgalProgramInfo.h"
#include "render/3d/kgal/KgalValidation.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "tests/render/3d/support/RecordingToplevel.h"

using kgaltest::assemble;

namespace {

struct Outcome {
    int result;
    int32_t id;
    std::string text;
};

Outcome validate(const std::vector<uint8_t>& code, bool internal = false, uint32_t cap = 1,
                 size_t length = 0) {
    RecordingToplevel toplevel;
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, &toplevel, false);
    const char* name = code.size() > 6 && code[6] == 1 ? "fragment" : "vertex";
    const int result =
        validateKgalProgram(code.data(), length ? length : code.size(), internal, cap, reporter, name);
    return {result, toplevel.lastId(), toplevel.errors.empty() ? "" : toplevel.lastText()};
}

struct Case {
    const char* name;
    uint8_t shaderType;
    const char* text;
    uint32_t version;
    uint32_t cap;
    int32_t id;  // 0: passes
};

const Case kCases[] = {
    {"version 0 writes t7", 0, "mov vt7, va0", 0, 1, 3661},
    {"version 1 at cap 0 writes t7", 0, "mov vt7, va0", 1, 0, 3661},
    {"version 1 writes t7", 0, "mov vt7, va0", 1, 1, 0},
    {"rcp of a constant", 0, "rcp vt0, vc0", 1, 1, 3625},
    {"mov of a constant", 0, "mov vt0, vc0", 1, 1, 0},
    {"add of two constants", 0, "add vt0, vc0, vc1", 1, 1, 3625},
    {"replicated read of a written x", 0, "mov vt0.x, va0\nmov vt1, vt0.xxxx", 1, 1, 0},
    {"identity read of a written x", 0, "mov vt0.x, va0\nmov vt1.x, vt0", 1, 1, 3648},
    {"m44 from vc124", 0, "m44 op, va0, vc124", 1, 1, 0},
    {"m44 from vc126", 0, "m44 op, va0, vc126", 1, 1, 3659},
    {"m33 mask xyz", 0, "m33 vt0.xyz, va0, vc0", 1, 1, 0},
    {"m33 mask xyzw", 0, "m33 vt0, va0, vc0", 1, 1, 3628},
    {"m33 mask xy", 0, "m33 vt0.xy, va0, vc0", 1, 1, 3628},
    {"tex differing in special flags", 1,
     "tex ft0, v0, fs0 <2d,linear>\ntex ft1, v0, fs0 <2d,linear,flags=4>", 1, 1, 0},
    {"tex differing in filter", 1, "tex ft0, v0, fs0 <2d,linear>\ntex ft1, v0, fs0 <2d,nearest>", 1, 1, 3696},
    {"output mask xyz", 1, "mov oc.xyz, v0", 1, 1, 3701},
    {"output written twice", 1, "mov oc, v0\nmov oc, v1", 1, 1, 3744},
    {"indirect by va0.x in a vertex program", 0, "mov vt0, vc[va0.x+4]", 1, 1, 0},
    {"indirect in a fragment program", 1, "mov ft0, vc[va0.x+4]", 1, 1, 3639},
    {"indirect by an unwritten temporary component", 0, "mov vt0.x, va0\nmov vt1, vc[vt0.y]", 1, 1, 3648},
    {"tex in a vertex program", 0, "tex vt0, va0, fs0 <2d>", 1, 1, 3622},
    {"cube sampler with repeat", 1, "tex ft0, v0, fs0 <cube,repeat>", 1, 1, 3662},
    {"unknown special flag", 1, "tex ft0, v0, fs0 <2d,flags=8>", 1, 1, 3668},
    {"not implemented", 1, "ddx ft0, v0", 1, 1, 3621},
    {"nonscalar kil", 1, "kil v0.xy", 1, 1, 3703},
    {"varying written by a fragment program", 1, "mov v0, fc0", 1, 1, 3650},
    {"internal temporary in user mode", 0, "mov it0, va0", 1, 1, 3654},
};

TEST(KgalValidation, RulesGiveTheirIds) {
    for (const Case& c : kCases) {
        const Outcome o = validate(assemble(c.shaderType, c.text, c.version), false, c.cap);
        EXPECT_EQ(o.id, c.id) << c.name << ": " << o.text;
        EXPECT_EQ(o.result, c.id == 0 ? 1 : 0) << c.name;
    }
}

TEST(KgalValidation, LengthCountsWholeTokens) {
    std::vector<uint8_t> code = assemble(0, "mov vt0, va0");
    ASSERT_EQ(code.size(), 31u);
    EXPECT_EQ(validate(code).result, 1);
    const Outcome shorter = validate(code, false, 1, 30);
    EXPECT_EQ(shorter.id, 3615);
    EXPECT_EQ(shorter.text, "KGAL validation failed: Program size below minimum length for vertex program.");
    code.push_back(0xEE);
    EXPECT_EQ(validate(code).result, 1);
}

TEST(KgalValidation, TextsCountTokensFromOne) {
    const Outcome o = validate(assemble(0, "mov vt0, va0\nmov vt1.x, vt0\nmov vt2, vt3"));
    EXPECT_EQ(o.id, 3647);
    EXPECT_EQ(
        o.text,
        "KGAL validation failed: Temporary register read without being written to for source operand 1 at "
        "token 3 of vertex program.");
    const Outcome version = validate(assemble(1, "mov oc, v0", 2));
    EXPECT_EQ(version.text,
              "KGAL validation failed: Bad KGAL version for fragment program. Current version is 1.");
    const Outcome m33 = validate(assemble(0, "mov vt0, va0\nm33 vt0, va0, vc0"));
    EXPECT_EQ(
        m33.text,
        "KGAL validation failed: The destination operand for the m33 instruction must mask w (use .xyz or "
        "less) at token 2 of vertex program.");
}

TEST(KgalValidation, TooManyTokensOnlyInUserMode) {
    std::string text;
    for (int i = 0; i < 201; ++i)
        text += "mov vt0, va0\n";
    const std::vector<uint8_t> code = assemble(0, text);
    const Outcome user = validate(code);
    EXPECT_EQ(user.id, 3629);
    EXPECT_EQ(user.text, "KGAL validation failed: Too many tokens (201) for vertex program.");
    EXPECT_EQ(validate(code, true).result, 1);
}

TEST(KgalValidation, SilentWithoutToplevelAndDeferredUntilAsked) {
    const std::vector<uint8_t> code = assemble(0, "rcp vt0, vc0");
    KgalErrorReporter silent;
    initKgalErrorReporter(silent, nullptr, false);
    EXPECT_EQ(validateKgalProgram(code.data(), code.size(), false, 1, silent, "vertex"), 0);

    RecordingToplevel toplevel;
    KgalErrorReporter deferred;
    initKgalErrorReporter(deferred, &toplevel, true);
    EXPECT_EQ(validateKgalProgram(code.data(), code.size(), false, 1, deferred, "vertex"), 0);
    EXPECT_TRUE(toplevel.errors.empty());
    raiseStoredKgalError(deferred);
    ASSERT_EQ(toplevel.lastId(), 3625);
    EXPECT_EQ(
        toplevel.lastText(),
        "KGAL validation failed: Bad KGAL source operands. Both are constants (this must be precomputed) at "
        "token 1 of vertex program.");
}

TEST(KgalValidation, ShaderLimitsNameTheStage) {
    RecordingToplevel toplevel;
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, &toplevel, false);
    reportKgalShaderLimit(reporter, 3716, 64, 80, false);
    EXPECT_EQ(toplevel.lastText(),
              "Too many ALU instructions in native shader. Detected 80 but can only support 64 for fragment "
              "program.");
}

KgalProgramInfo analyze(const std::vector<uint8_t>& code) {
    KgalProgramInfo info;
    analyzeKgalProgram(code.data(), code.size(), info);
    return info;
}

TEST(KgalLinkage, PartiallyWrittenVaryingAndMatchingPair) {
    const KgalProgramInfo vertex = analyze(assemble(0, "mov op, va0\nmov v0.xyz, va0"));
    const KgalProgramInfo fragment = analyze(assemble(1, "mov oc, v0.xxxx"));
    RecordingToplevel toplevel;
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, &toplevel, false);
    EXPECT_EQ(checkKgalLinkage(fragment, vertex, reporter), 0);
    EXPECT_EQ(toplevel.lastText(),
              "KGAL linkage: Varying 0 is only partially written to. Must write all four components.");
    const KgalProgramInfo whole = analyze(assemble(0, "mov op, va0\nmov v0, va0"));
    EXPECT_EQ(checkKgalLinkage(fragment, whole, reporter), 1);
    EXPECT_EQ(checkKgalLinkage(whole, fragment, reporter), 0);
    EXPECT_EQ(toplevel.lastId(), 3630);
}

TEST(KgalAnalysis, ConstantRanges) {
    const KgalProgramInfo info = analyze(
        assemble(0, "mov vt0, vc0\nmov vt1, vc1\nmov vt2, vc2\nmov vt3, vc5\nmov vt4, vc9\nmov vt5, vc10"));
    ASSERT_EQ(info.constantRangeCount, 3u);
    EXPECT_EQ(info.constantRanges[0].first, 0);
    EXPECT_EQ(info.constantRanges[0].count, 3);
    EXPECT_EQ(info.constantRanges[1].first, 5);
    EXPECT_EQ(info.constantRanges[1].count, 1);
    EXPECT_EQ(info.constantRanges[2].first, 9);
    EXPECT_EQ(info.constantRanges[2].count, 2);

    std::string ten;
    for (int i = 0; i <= 18; i += 2)
        ten += "mov vt0, vc" + std::to_string(i) + "\n";
    const KgalProgramInfo many = analyze(assemble(0, ten));
    ASSERT_EQ(many.constantRangeCount, 8u);
    EXPECT_EQ(many.constantRanges[7].first, 14);
    EXPECT_EQ(many.constantRanges[7].count, 5);
}

TEST(KgalAnalysis, IndirectReadsMarkEveryConstant) {
    const KgalProgramInfo info = analyze(assemble(0, "mov vt0, vc[va2.y+4]"));
    EXPECT_EQ(info.indirect, 1);
    EXPECT_EQ(info.attributeMasks[2], 2);
    ASSERT_EQ(info.constantRangeCount, 1u);
    EXPECT_EQ(info.constantRanges[0].first, 0);
    EXPECT_EQ(info.constantRanges[0].count, 128);
}

TEST(KgalAnalysis, MasksSamplersAndCounts) {
    const KgalProgramInfo vertex = analyze(assemble(0, "m44 vt0, va0.xyzz, vc4.yyyy"));
    EXPECT_EQ(vertex.constantMasks[3], 0);
    EXPECT_EQ(vertex.constantMasks[4], 2);
    EXPECT_EQ(vertex.constantMasks[7], 2);
    EXPECT_EQ(vertex.constantMasks[8], 0);
    EXPECT_EQ(vertex.attributeMasks[0], 7);

    const KgalProgramInfo fragment = analyze(assemble(
        1,
        "mov ft0, v1.xxxx\ntex ft1, v1, fs3 <2d,linear>\ntex ft2, v1, fs3 <2d,linear,flags=4>\nkil ft0.x"));
    EXPECT_EQ(fragment.varyingMasks[1], 1 | 15);
    EXPECT_EQ(fragment.varyingCount, 1u);
    EXPECT_TRUE(fragment.declaresSampler(3));
    EXPECT_EQ(fragment.samplers[3].specialFlags(), 4);
    EXPECT_EQ(fragment.textureCount, 2u);
    EXPECT_EQ(fragment.killCount, 1u);
    EXPECT_EQ(fragment.killCompare, 1);
}

}  // namespace
