// libFuzzer target: KGAL byte code as content uploads it, a vertex and a
// fragment program. The first two bytes give the vertex program's length;
// the rest of the input is the fragment program. Both are validated under
// caps 0 and 1; an accepted pair is linked, analysed, rewritten with the
// rule masks of every caller (each output validated again in internal
// mode) and translated into GLSL ES text without GL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/KgalGlsl.h"
#include "render/3d/kgal/KgalProgramInfo.h"
#include "render/3d/kgal/KgalRewrite.h"
#include "render/3d/kgal/KgalValidation.h"

namespace {

struct Rules {
    uint32_t mask;
    uint32_t options;
};

// The GLSL generator's masks, and the shader-limit translator's with both
// of its additions.
const Rules kVertexRules[] = {
    {kgalrule::kGlslVertex, 0}, {0x07B34370, 0}, {0x07B34370 | 0x8000000, 0}, {0x07B34370 | 0x80000000, 0}};
const Rules kFragmentRules[] = {{kgalrule::kGlslFragment, 0},
                                {kgalrule::kGlslFragment | kgalrule::kSeparateAlpha, 0},
                                {0x31DD321B, 3},
                                {0x31DD321B | 0x8000000, 3},
                                {0x31DD321B | 0x80000000, 3}};

void rewriteAll(const uint8_t* code, size_t length, const Rules* rules, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> out;
        if (!rewriteKgalProgram(code, length, rules[i].mask, rules[i].options, out, 0) || out.empty())
            continue;
        KgalErrorReporter silent;
        initKgalErrorReporter(silent, nullptr, false);
        if (!validateKgalProgram(out.data(), out.size(), true, kKgalInternalCap, silent, "rewritten"))
            abort();
        KgalProgramInfo info;
        analyzeKgalProgram(out.data(), out.size(), info);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    const size_t vertexLength = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const std::vector<uint8_t> vertex(data + 2, data + 2 + vertexLength);
    const std::vector<uint8_t> fragment(data + 2 + vertexLength, data + size);
    bool accepted = false;
    for (uint32_t cap : {0u, 1u}) {
        KgalErrorReporter reporter;
        initKgalErrorReporter(reporter, nullptr, false);
        const bool v = validateKgalProgram(vertex.data(), vertex.size(), false, cap, reporter, "vertex");
        const bool f =
            validateKgalProgram(fragment.data(), fragment.size(), false, cap, reporter, "fragment");
        accepted = accepted || (v && f && vertex[6] == 0 && fragment[6] == 1);
    }
    if (!accepted)
        return 0;
    KgalProgramInfo vertexInfo, fragmentInfo;
    analyzeKgalProgram(vertex.data(), vertex.size(), vertexInfo);
    analyzeKgalProgram(fragment.data(), fragment.size(), fragmentInfo);
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, nullptr, false);
    checkKgalLinkage(fragmentInfo, vertexInfo, reporter);
    rewriteAll(vertex.data(), vertex.size(), kVertexRules, std::size(kVertexRules));
    rewriteAll(fragment.data(), fragment.size(), kFragmentRules, std::size(kFragmentRules));
    for (bool separateAlpha : {false, true}) {
        GLSLProgramBuilder builder;
        KgalProgramInfo v = vertexInfo, f = fragmentInfo;
        emitGlslFromKgal(builder, 0, vertex.data(), vertex.size(), v, nullptr, nullptr, separateAlpha);
        emitGlslFromKgal(builder, 1, fragment.data(), fragment.size(), f, "NVIDIA Corporation",
                         "NVIDIA Tegra", separateAlpha);
        (void)builder.source(0);
        (void)builder.source(1);
    }
    return 0;
}
