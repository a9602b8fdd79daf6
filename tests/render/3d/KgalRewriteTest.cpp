// KGAL rewriting: the rules the translators ask for, the repeated passes
// and the swizzle canonicalisation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/3d/kgal/KgalFormat.h"
#include "render/3d/kgal/KgalRewrite.h"
#include "tests/render/3d/support/KgalAssembler.h"

using kgaltest::assemble;

namespace {

std::vector<kgal::Token> tokens(const std::vector<uint8_t>& code) {
    std::vector<kgal::Token> out;
    for (size_t i = 0; i < kgal::tokenCount(code.size()); ++i)
        out.push_back(kgal::Token::read(code.data() + kgal::kHeaderSize + i * kgal::kTokenSize));
    return out;
}

std::vector<uint8_t> rewrite(uint8_t stage, const std::string& text, uint32_t mask, uint32_t options = 0) {
    const std::vector<uint8_t> code = assemble(stage, text);
    std::vector<uint8_t> out;
    EXPECT_EQ(rewriteKgalProgram(code.data(), code.size(), mask, options, out, 0), 1) << text;
    return out;
}

TEST(KgalRewrite, MatrixBecomesDotProductsAndAMove) {
    const std::vector<uint8_t> out = rewrite(0, "m44 op, va0, vc4", kgalrule::kExpandMatrices);
    const std::vector<kgal::Token> t = tokens(out);
    ASSERT_EQ(t.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t[i].opcode, kgal::kDp4);
        EXPECT_EQ(t[i].dest.type, kgal::kInternalTemporary);
        EXPECT_EQ(t[i].dest.number, 0);
        EXPECT_EQ(t[i].dest.mask, 1u << i);
        EXPECT_EQ(t[i].src2.number, 4 + i);
    }
    EXPECT_EQ(t[4].opcode, kgal::kMov);
    EXPECT_EQ(t[4].dest.type, kgal::kOutput);
    EXPECT_EQ(t[4].src1.type, kgal::kInternalTemporary);
    // The second pass changed nothing: the result is that program.
    std::vector<uint8_t> again;
    EXPECT_EQ(rewriteKgalProgram(out.data(), out.size(), kgalrule::kExpandMatrices, 0, again, 1), 1);
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(rewrite(0, "mov op, va0", kgalrule::kExpandMatrices).empty());
}

TEST(KgalRewrite, SmallNormalizeDivideAndScalarSplits) {
    std::vector<kgal::Token> t =
        tokens(rewrite(0, "mov vt1, va0\nnrm vt0.xy, vt1.zyx", kgalrule::kNormalizeSmallMask));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].opcode, kgal::kNrm);
    EXPECT_EQ(t[1].dest.mask, 7);
    EXPECT_EQ(t[1].src1.swizzle, 0xA4);
    EXPECT_EQ(t[2].opcode, kgal::kMov);
    EXPECT_EQ(t[2].src1.swizzle, kgaltest::assemble(0, "mov vt0, va0.zyx")[7 + 8 + 3]);
    EXPECT_TRUE(rewrite(0, "mov vt1, va0\nnrm vt0.xyz, vt1", kgalrule::kNormalizeSmallMask).empty());

    t = tokens(rewrite(0, "mov vt1, va0\ndiv vt0, vt1, va1", kgalrule::kDivide));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].opcode, kgal::kRcp);
    EXPECT_EQ(t[2].opcode, kgal::kMul);

    t = tokens(rewrite(0, "rcp vt0.xy, va0", kgalrule::kScalarFunctions));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].src1.swizzle, 0x00);
    EXPECT_EQ(t[0].dest.mask, 1);
    EXPECT_EQ(t[1].src1.swizzle, 0x55);
    EXPECT_EQ(t[1].dest.mask, 2);
}

TEST(KgalRewrite, CanonicalSwizzles) {
    EXPECT_EQ(replicateSelect(2), 0xAA);
    EXPECT_EQ(canonicalizeSwizzle(0x1, 0x06), 0xAA);
    EXPECT_EQ(canonicalizeSwizzle(0xF, 0x06), 0x06);
}

TEST(KgalRewrite, AddressRegisterLoadsOnceUntilTheIndexIsWritten) {
    const std::vector<kgal::Token> t = tokens(rewrite(0,
                                                      "mov vt0, va0\n"
                                                      "mov vt1, vc[vt0.x+4]\n"
                                                      "add vt2, vt1, vc[vt0.x+8]\n"
                                                      "mov vt0.x, va1\n"
                                                      "mov vt3, vc[vt0.x+4]",
                                                      kgalrule::kLoadAddress));
    int loads = 0;
    for (const kgal::Token& token : t) {
        if (token.dest.type == kgal::kAddressRegister)
            ++loads;
        if (token.src1.isIndirect()) {
            EXPECT_EQ(token.src1.indexType, kgal::kAddressRegister);
        }
        if (token.src2.isIndirect()) {
            EXPECT_EQ(token.src2.indexType, kgal::kAddressRegister);
        }
    }
    EXPECT_EQ(t.size(), 7u);
    EXPECT_EQ(loads, 2);
}

TEST(KgalRewrite, EveryRuleKeepsTheProgramValid) {
    // Each rule set on a program that it changes: the pass validates its
    // own output, so success means a valid internal program.
    const struct {
        uint8_t stage;
        const char* text;
        uint32_t mask;
    } cases[] = {
        {1, "tex ft0.xy, v0.yx, fs0 <2d,linear>\nmov oc, ft0.xyyy", 0x8000000 | 0x1000 | 0x80000},
        {1, "sat ft0, v0\nseq ft1, ft0, v1\nmov oc, ft1", 0x20 | 0x80000000},
        {1, "mov ft0, v0\nkil ft0.x\nnrm ft1.xyz, ft0\ncrs ft2.xyz, ft1.zyx, ft0\nmov oc, ft2",
         0x2000 | 0x2 | 0x100000},
        {0, "mov vt0, va0\nm33 vt0.xyz, vt0, vc0\nmov op, vt0\npow vt1, va0, vt0\nsqt vt2, vt1",
         0x2000000 | 0x800000 | 0x200},
        {1, "tex ft0, v0, fs0 <2d,linear,mode=2>\nmov oc, ft0", 0x40000000},
        {1, "tex ft0, v0, fs0 <2d,linear,mode=1>\nmov oc, ft0", 0x10000000},
        {0, "add vt0, va0, va1\nmov op, vt0", 0x4000 | 0x400000},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(rewrite(c.stage, c.text, c.mask).empty()) << c.text;
}

}  // namespace
