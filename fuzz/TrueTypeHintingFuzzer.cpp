// libFuzzer target: TrueType hinting programs from outside (fpgm, prep and
// a glyph's instructions, as a font brings them) run by the interpreter at
// a size and in a mode (0, or the subpixel mode 7) drawn from the input,
// over a glyph zone of a few contours and a twilight zone, with control
// values from the input.
//
// Input: 8 control bytes, then the font program, the control value
// program, the glyph program and the control values, each as a big-endian
// 16-bit length and its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/engine/truetype/HintInterpreter.h"

namespace {

struct Zone {
    std::vector<int32_t> x, y, ox, oy, oox, ooy;
    std::vector<uint8_t> onCurve, touch;
    std::vector<uint16_t> starts, ends;
    PointZone zone{};

    Zone(uint32_t points, uint32_t contours, const uint8_t* seed) {
        for (auto* v : {&x, &y, &ox, &oy, &oox, &ooy})
            v->assign(points, 0);
        onCurve.assign(points, 1);
        touch.assign(points, 0);
        starts.assign(contours, 0);
        ends.assign(contours, 0);
        for (uint32_t i = 0; i < points; ++i) {
            oox[i] = int32_t(seed[i % 8]) * 7 - 200 + int32_t(i) * 31;
            ooy[i] = int32_t(seed[(i + 3) % 8]) * 5 - 100 + int32_t(i * i) % 700;
            ox[i] = x[i] = oox[i] * 3 / 4;
            oy[i] = y[i] = ooy[i] * 3 / 4;
        }
        for (uint32_t c = 0; c < contours; ++c) {
            starts[c] = uint16_t(c * (points - 8) / contours);
            ends[c] = uint16_t((c + 1) * (points - 8) / contours - 1);
        }
        zone = PointZone{x.data(),       y.data(),     ox.data(),     oy.data(),   oox.data(),
                         ooy.data(),     onCurve.data(), touch.data(), starts.data(), ends.data(),
                         int32_t(contours), points};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8)
        return 0;
    const uint8_t* control = data;
    size_t at = 8;
    std::vector<uint8_t> parts[4];
    for (auto& part : parts) {
        if (at + 2 > size)
            break;
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        part.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    const int32_t ppem = control[0] % 64;
    const int32_t unitsPerEm = 16 + (control[1] << 4);
    ScalerTransform t = kIdentityTransform;
    t.m00 = ppem << 16;
    t.m11 = (control[2] & 1) ? (ppem << 15) : (ppem << 16);  // stretched sizes too
    t.m01 = (control[2] & 2) ? (ppem << 13) : 0;             // and rotated ones
    t.m22 = 1 << 30;
    SizeValues sizeValues;
    setupSizeTransform(&sizeValues, false, t, unitsPerEm, 72 << 16, 1, 1);
    MaxpRecord maxp{};
    maxp.maxContours = 4;
    std::vector<int32_t> stack(1 + control[3] % 64), storage(control[4] % 32);
    std::vector<FunctionDef> functions(control[5] % 16);
    std::vector<InstructionDef> idefs(control[6] % 8);
    std::vector<int32_t> cvt(parts[3].size() / 2);
    for (size_t i = 0; i < cvt.size(); ++i)
        cvt[i] = int16_t(uint16_t(parts[3][2 * i] << 8 | parts[3][2 * i + 1]));
    HintGlobals g{};
    g.stack = stack.data(), g.stackLimit = uint32_t(stack.size());
    g.storage = storage.data(), g.storageCount = uint32_t(storage.size());
    g.cvt = cvt.data(), g.cvtCount = uint32_t(cvt.size());
    g.functions = functions.data(), g.functionCount = uint32_t(functions.size());
    g.instructionDefs = idefs.data(), g.instructionDefLimit = uint32_t(idefs.size());
    g.fontProgram = parts[0].data(), g.fontProgramLength = uint32_t(parts[0].size());
    g.controlValueProgram = parts[1].data(), g.controlValueProgramLength = uint32_t(parts[1].size());
    g.size = &sizeValues;
    g.pointSize = 72;
    g.maxp = &maxp;
    setDefaultGraphicsState(&g, 92682);
    Zone glyph(12 + kPhantomPoints, 1 + control[7] % 3, control), twilight(4 + control[7] % 8, 1, control);
    HintRequest request{(control[2] & 4) ? 7 : 0, 0, !(control[2] & 8), true};
    runFontProgram(&twilight.zone, &glyph.zone, &g, &request);
    runControlValueProgram(&twilight.zone, &glyph.zone, &g, &request);
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t scan;
        bool changed;
        g.useScaledOriginals = pass == 1;
        runGlyphProgram(&twilight.zone, &glyph.zone, parts[2].data(), uint32_t(parts[2].size()), &g, &request, &scan,
                        &changed);
    }
    return 0;
}
