#include "render/3d/kgal/KgalGlsl.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/KgalFormat.h"
#include "render/3d/kgal/KgalProgramInfo.h"
#include "render/3d/kgal/KgalRewrite.h"

using namespace kgal;

namespace {

struct Template {
    uint32_t control;
    const char* format;
};

constexpr uint32_t kHasDestination = 0x1;
constexpr uint32_t kScalarForm = 0x8;
constexpr uint32_t kAllComponents = 0x20;
constexpr uint32_t kNoTemplate = 0x4000;
constexpr uint32_t kSpecial = 0x8000;

const Template kTemplates[46] = {
    {0x1C0003, "%s(%s)"},
    {0x9C0007, "%s(%s + %s)"},
    {0x9C0007, "%s(%s - %s)"},
    {0x9C0007, "%s(%s * %s)"},
    {0x9C0007, "%s(%s / %s)"},
    {0x1C0003, "%s(1.0)/%s"},
    {0x9C0007, "%s(min(%s,%s))"},
    {0x9C0007, "%s(max(%s,%s))"},
    {0x1C0003, "%s(fract(%s))"},
    {0x1C0003, "%s(sqrt(abs(%s)))"},
    {0x1C0003, "%s(inversesqrt(abs(%s)))"},
    {0x9C0007, "%s(pow(abs(%s),%s))"},
    {0x1C0003, "%s(log2(abs(%s)))"},
    {0x1C0003, "%s(exp2(%s))"},
    {0x1C0003, "%s(normalize(%s))"},
    {0x1C0003, "%s(sin(%s))"},
    {0x1C0003, "%s(cos(%s))"},
    {0x9C0027, "%s(cross(vec3(%s),vec3(%s)))"},
    {0x9C0027, "%s(dot(vec3(%s),vec3(%s)))"},
    {0x9C0027, "%s(dot(vec4(%s),vec4(%s)))"},
    {0x1C0003, "%s(abs(%s))"},
    {0x1C0003, "%s(%s * -1.0)"},
    {0x1C0003, "%s(clamp(%s,0.0,1.0))"},
    {kNoTemplate, nullptr},
    {kNoTemplate, nullptr},
    {kNoTemplate, nullptr},
    {0x1C0003, "%s(dFdx(%s))"},
    {0x1C0003, "%s(dFdy(%s))"},
    {0x24000E, "if (float(%s)==float(%s)) {"},
    {0x24000E, "if (float(%s)!=float(%s)) {"},
    {0x24000E, "if (float(%s)>=float(%s)) {"},
    {0x24000E, "if (float(%s)<float(%s)) {"},
    {0, "} else {"},
    {0, "}"},
    {kNoTemplate, nullptr},
    {kNoTemplate, nullptr},
    {kNoTemplate, nullptr},
    {kNoTemplate, nullptr},
    {0x6C8037, "%s(texture2DLod(%s,vec2(%s)%s)"},
    {0x4800A, "if(float(%s)>=0.0) {\n"},
    {0x6C8037, "%s(texture2D(%s,vec2(%s)%s)"},
    {0x9C8007, "%s(greaterThanEqual(%s,%s))"},
    {0x9C8007, "%s(lessThan(%s,%s))"},
    {0x1C0003, "%s(sign(%s))"},
    {0x9C8007, "%s(equal(%s,%s))"},
    {0x9C8007, "%s(notEqual(%s,%s))"},
};

const Template kCubeTex = {0x6C0037, "%s(textureCube(%s,vec3(%s)%s)"};
const Template kCubeTed = {0x6C0037, "%s(textureCubeLod(%s,vec3(%s)%s)"};

const char* singleComparison(uint32_t opcode) {
    switch (opcode) {
        case kSge:
            return "%s(%s>=%s)";
        case kSlt:
            return "%s(%s<%s)";
        case kSeq:
            return "%s(%s==%s)";
        default:
            return "%s(%s!=%s)";
    }
}

constexpr char kLetters[] = "xyzw";

std::string format(const char* pattern, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (arg != args.end())
                out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

class Emitter {
public:
    Emitter(int stage, const KgalProgramInfo& info, bool highEverywhere, bool discardWorkaround,
            bool constantArray)
        : m_stage(stage),
          m_info(info),
          m_precision(highEverywhere || stage == kVertex ? "highp " : "mediump "),
          m_outColor(discardWorkaround && info.killCount > 0),
          m_constantArray(constantArray) {}

    std::string declarations(GLSLProgramBuilder& builder) const {
        std::string d;
        const std::string& p = m_precision;
        if (m_stage == kVertex) {
            d += "uniform " + p + "float yflip;\n";
            if (m_constantArray) {
                d += "uniform " + p + "vec4 vcarrr[128];\n";
            } else {
                for (int i = 0; i < 128; ++i)
                    if (m_info.constantMasks[i])
                        d += "uniform highp vec4 vc" + std::to_string(i) + ";\n";
            }
        } else {
            for (int i = 0; i < 28; ++i)
                if (m_info.constantMasks[i])
                    d += "uniform highp vec4 fc" + std::to_string(i) + ";\n";
        }
        for (int i = 0; i < kInternalTemporaryCount; ++i)
            if (m_info.internalTemporaryMasks[i])
                d += p + "vec4 intt" + std::to_string(i) + ";\n";
        for (int i = 0; i < 8; ++i)
            if (m_info.temporaryMasks[i])
                d += p + "vec4 t" + std::to_string(i) + ";\n";
        for (int i = 0; i < 8; ++i)
            if (m_info.varyingMasks[i])
                d += "varying highp vec4 v" + std::to_string(i) + ";\n";
        int location = 0;
        for (int i = 0; i < 8; ++i) {
            if (!m_info.attributeMasks[i])
                continue;
            const std::string name = "a" + std::to_string(i);
            d += "attribute " + p + "vec4 " + name + ";\n";
            builder.bindAttribute(location++, name.c_str());
        }
        int unit = 0;
        for (int k = 0; k < 8; ++k, ++unit) {
            const Sampler& s = m_info.samplers[k];
            if (s.type() != kSampler)
                continue;
            const char* dimension = s.dimension() == 1 ? "Cube" : s.dimension() == 2 ? "3D" : "2D";
            const std::string number = std::to_string(k);
            d += std::string("uniform sampler") + dimension + " s" + number + ";\n";
            builder.bindSampler(unit, ("s" + number).c_str());
            if ((s.readMode() == 2 || s.readMode() == 6) && (s.specialFlags() & kSpecialSeparateAlpha)) {
                d += std::string("uniform sampler") + dimension + " w" + number + ";\n";
                builder.bindSampler(++unit, ("w" + number).c_str());
            }
        }
        if (m_stage == kVertex)
            d += p + "vec4 outpos;\n";
        if (m_stage == kFragment && m_outColor) {
            d += p + "vec4 outColor = vec4(1.0, 1.0, 1.0, 1.0);\n";
            d += "bool dodiscard=false;\n";
            d += p + "float dummy;\n";
        }
        return d;
    }

    // False for an opcode without a template.
    bool statement(const Token& t, std::string& out) const {
        Template tpl = kTemplates[t.opcode];
        if (tpl.control & kNoTemplate)
            return false;
        const uint8_t mask = t.dest.mask;
        std::string extra;
        if (tpl.control & kSpecial) {
            if (t.opcode == kTex || t.opcode == kTed) {
                const Sampler s = t.sampler();
                if (s.lodBias() != 0) {
                    char bias[48];
                    std::snprintf(bias, sizeof bias, ",float(%f)", s.lodBias() / 8.0);
                    extra = bias;
                }
                extra += ")" + maskSuffix(mask);
                if (s.dimension() == 1)
                    tpl = t.opcode == kTex ? kCubeTex : kCubeTed;
            } else if (t.opcode != kKil && std::popcount(mask) == 1) {
                tpl = {0x9C0007, singleComparison(t.opcode)};
            }
        }
        const uint8_t components = (tpl.control & kAllComponents) ? 15 : mask;
        const bool scalar = (tpl.control & kScalarForm) != 0;
        const std::string args[4] = {
            destinationText(t.dest),
            sourceText(t.src1, components, scalar),
            (t.src2.type == kSampler) ? samplerName(t) : sourceText(t.src2, components, scalar),
            destinationType(mask),
        };
        const uint32_t order = (tpl.control >> 16) & 0xFF;
        std::string line;
        if (tpl.control & kHasDestination)
            line = args[0] + "=";
        line += format(tpl.format, {args[(order >> 2) & 3], args[(order >> 4) & 3], args[order >> 6], extra});
        out += line + ";\n";
        return true;
    }

    std::string epilogue() const {
        if (m_stage == kVertex)
            return "gl_Position = vec4(outpos.x, yflip*outpos.y, outpos.z*2.0 - outpos.w, outpos.w);\n";
        std::string e;
        for (uint32_t i = 0; i < m_info.killCount; ++i)
            e += m_outColor ? "} else { dodiscard=true;}\n" : "} else { discard;}\n";
        if (m_outColor) {
            e += "dummy = outColor.r / 100.0 + outColor.b;\n";
            e += "if (dodiscard && ((outColor.r + outColor.b * 100.0) / 100.0 - dummy) < 0.1) { discard; }\n";
            e += "gl_FragColor=outColor;\n";
        }
        return e;
    }

private:
    static std::string maskSuffix(uint8_t mask) {
        if (mask == 15)
            return {};
        std::string s = ".";
        for (int c = 0; c < 4; ++c)
            if (mask & (1u << c))
                s += kLetters[c];
        return s;
    }
    static std::string destinationType(uint8_t mask) {
        switch (std::popcount(mask)) {
            case 1:
                return "float";
            case 2:
                return "vec2";
            case 3:
                return "vec3";
            default:
                return "vec4";
        }
    }

    std::string registerName(uint8_t type, uint16_t number) const {
        const std::string n = std::to_string(number);
        switch (type) {
            case kAttribute:
                return "a" + n;
            case kConstant:
                if (m_stage == kVertex)
                    return m_constantArray ? "vcarrr[" + n + "]" : "vc" + n;
                return "fc" + n;
            case kTemporary:
                return "t" + n;
            case kOutput:
                return m_stage == kVertex ? "outpos" : m_outColor ? "outColor" : "gl_FragColor";
            case kVarying:
                return "v" + n;
            case kSampler:
                return "s" + n;
            case kInternalTemporary:
                return "intt" + n;
            default:
                return {};
        }
    }

    std::string destinationText(const Destination& d) const {
        return registerName(d.type, d.number) + maskSuffix(d.mask);
    }

    std::string samplerName(const Token& t) const {
        const Sampler s = t.sampler();
        const bool alpha =
            (s.readMode() & ~4) == 2 && (s.specialFlags() & kSpecialSeparateAlpha) && t.dest.mask == 15;
        return (alpha ? "w" : "s") + std::to_string(s.number());
    }

    std::string sourceText(const Source& s, uint8_t components, bool scalar) const {
        std::string text;
        if (s.isIndirect()) {
            const std::string index = registerName(s.indexType, s.number) + "." + kLetters[s.indexSelect & 3];
            text = "vcarrr[int(" + index + ")+" + std::to_string(s.offset) + "]";
        } else {
            text = registerName(s.type, s.number);
        }
        if (scalar)
            return text + "." + kLetters[s.swizzle & 3];
        if (components == 15) {
            if (s.swizzle == 0xE4)
                return text;
            text += ".";
            for (int c = 0; c < 4; ++c)
                text += kLetters[(s.swizzle >> (2 * c)) & 3];
            return text;
        }
        text += ".";
        for (int c = 0; c < 4; ++c)
            if (components & (1u << c))
                text += kLetters[(s.swizzle >> (2 * c)) & 3];
        return text;
    }

    int m_stage;
    const KgalProgramInfo& m_info;
    std::string m_precision;
    bool m_outColor;
    bool m_constantArray;
};

bool equals(const char* a, const char* b) {
    return a != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

int emitGlslFromKgal(GLSLProgramBuilder& builder, int stage, const uint8_t* code, size_t length,
                     KgalProgramInfo& info, const char* vendor, const char* renderer, bool separateAlpha) {
    const bool nvidia = equals(vendor, "NVIDIA Corporation");
    const bool highEverywhere =
        nvidia && (equals(renderer, "NVIDIA Tegra") || equals(renderer, "NVIDIA Tegra 3"));
    const bool discardWorkaround = nvidia && equals(renderer, "NVIDIA Tegra");

    const uint32_t mask = stage == kVertex
                              ? kgalrule::kGlslVertex
                              : kgalrule::kGlslFragment | (separateAlpha ? kgalrule::kSeparateAlpha : 0);
    std::vector<uint8_t> rewritten;
    if (!rewriteKgalProgram(code, length, mask, 0, rewritten, 0))
        return 0;
    if (!rewritten.empty()) {
        analyzeKgalProgram(rewritten.data(), rewritten.size(), info);
        code = rewritten.data();
        length = rewritten.size();
    }
    const bool constantArray = stage == kVertex && info.indirect != 0;
    Emitter emitter(stage, info, highEverywhere, discardWorkaround, constantArray);
    std::string statements;
    const size_t count = tokenCount(length);
    for (size_t i = 0; i < count; ++i)
        if (!emitter.statement(Token::read(code + kHeaderSize + i * kTokenSize), statements))
            return 0;
    statements += emitter.epilogue();
    builder.markKgalGenerated(stage);
    if (constantArray)
        builder.setConstantArray(true);
    builder.appendDeclarations(stage, emitter.declarations(builder).c_str());
    builder.appendBody(stage, statements.c_str());
    return 1;
}
