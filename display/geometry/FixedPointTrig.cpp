#include "display/geometry/FixedPointTrig.h"

#include <cstdlib>

namespace {

// Entry k is sin(k/4 degrees) * 2^31, rounded, for k = 0 .. 360; the extra
// last entry repeats entry 359 so that a lookup at exactly 90 degrees has a
// neighbour to read.
constexpr uint32_t kQuarterSineTable[362] = {
    0x00000000, 0x008EFA17, 0x011DF37C, 0x01ACEB7C, 0x023BE165, 0x02CAD485, 0x0359C428, 0x03E8AF9E,
    0x04779632, 0x05067734, 0x059551F1, 0x062425B6, 0x06B2F1D2, 0x0741B592, 0x07D07044, 0x085F2137,
    0x08EDC7B7, 0x097C6313, 0x0A0AF299, 0x0A997598, 0x0B27EB5C, 0x0BB65336, 0x0C44AC72, 0x0CD2F660,
    0x0D61304E, 0x0DEF598A, 0x0E7D7162, 0x0F0B7727, 0x0F996A26, 0x102749AF, 0x10B5150F, 0x1142CB98,
    0x11D06C97, 0x125DF75B, 0x12EB6B35, 0x1378C774, 0x14060B68, 0x1493365F, 0x152047AB, 0x15AD3E9A,
    0x163A1A7E, 0x16C6DAA6, 0x17537E63, 0x17E00505, 0x186C6DDD, 0x18F8B83C, 0x1984E373, 0x1A10EED3,
    0x1A9CD9AC, 0x1B28A351, 0x1BB44B14, 0x1C3FD045, 0x1CCB3237, 0x1D56703C, 0x1DE189A6, 0x1E6C7DC7,
    0x1EF74BF3, 0x1F81F37C, 0x200C73B4, 0x2096CBF1, 0x2120FB83, 0x21AB01C0, 0x2234DDFB, 0x22BE8F87,
    0x234815BA, 0x23D16FE8, 0x245A9D65, 0x24E39D85, 0x256C6F9F, 0x25F51307, 0x267D8713, 0x2705CB19,
    0x278DDE6E, 0x2815C06A, 0x289D7061, 0x2924EDAC, 0x29AC37A0, 0x2A334D96, 0x2ABA2EE4, 0x2B40DAE2,
    0x2BC750E9, 0x2C4D9050, 0x2CD39871, 0x2D5968A3, 0x2DDF0040, 0x2E645EA1, 0x2EE9831F, 0x2F6E6D16,
    0x2FF31BDE, 0x30778ED2, 0x30FBC54D, 0x317FBEAB, 0x32037A45, 0x3286F779, 0x330A35A1, 0x338D341B,
    0x340FF242, 0x34926F74, 0x3514AB0E, 0x3596A46C, 0x36185AEE, 0x3699CDF2, 0x371AFCD5, 0x379BE6F6,
    0x381C8BB5, 0x389CEA72, 0x391D028B, 0x399CD362, 0x3A1C5C57, 0x3A9B9CCA, 0x3B1A941C, 0x3B9941B1,
    0x3C17A4E8, 0x3C95BD26, 0x3D1389CB, 0x3D910A3C, 0x3E0E3DDC, 0x3E8B240E, 0x3F07BC37, 0x3F8405BC,
    0x40000000, 0x407BAA6A, 0x40F7045F, 0x41720D46, 0x41ECC484, 0x42672981, 0x42E13BA4, 0x435AFA54,
    0x43D464FB, 0x444D7AFF, 0x44C63BCB, 0x453EA6C7, 0x45B6BB5E, 0x462E78F9, 0x46A5DF03, 0x471CECE7,
    0x4793A210, 0x4809FDEB, 0x487FFFE4, 0x48F5A767, 0x496AF3E2, 0x49DFE4C2, 0x4A547976, 0x4AC8B16B,
    0x4B3C8C12, 0x4BB008D9, 0x4C232730, 0x4C95E688, 0x4D084651, 0x4D7A45FE, 0x4DEBE4FE, 0x4E5D22C6,
    0x4ECDFEC7, 0x4F3E7875, 0x4FAE8F43, 0x501E42A5, 0x508D9211, 0x50FC7CFB, 0x516B02D9, 0x51D92321,
    0x5246DD49, 0x52B430C9, 0x53211D18, 0x538DA1AE, 0x53F9BE05, 0x54657194, 0x54D0BBD6, 0x553B9C45,
    0x55A6125C, 0x56101D94, 0x5679BD6C, 0x56E2F15D, 0x574BB8E6, 0x57B41384, 0x581C00B3, 0x58837FF4,
    0x58EA90C4, 0x595132A2, 0x59B76510, 0x5A1D278D, 0x5A82799A, 0x5AE75AB9, 0x5B4BCA6C, 0x5BAFC837,
    0x5C13539B, 0x5C766C1C, 0x5CD91140, 0x5D3B428C, 0x5D9CFF83, 0x5DFE47AD, 0x5E5F1A91, 0x5EBF77B5,
    0x5F1F5EA1, 0x5F7ECEDD, 0x5FDDC7F3, 0x603C496C, 0x609A52D3, 0x60F7E3B0, 0x6154FB91, 0x61B19A00,
    0x620DBE8B, 0x626968BE, 0x62C49827, 0x631F4C54, 0x637984D4, 0x63D34137, 0x642C810C, 0x648543E4,
    0x64DD8950, 0x653550E2, 0x658C9A2D, 0x65E364C4, 0x6639B03B, 0x668F7C25, 0x66E4C818, 0x673993A9,
    0x678DDE6E, 0x67E1A7FF, 0x6834EFF3, 0x6887B5E2, 0x68D9F964, 0x692BBA14, 0x697CF78A, 0x69CDB162,
    0x6A1DE737, 0x6A6D98A4, 0x6ABCC547, 0x6B0B6CBD, 0x6B598EA3, 0x6BA72A98, 0x6BF4403B, 0x6C40CF2C,
    0x6C8CD70B, 0x6CD8577A, 0x6D23501B, 0x6D6DC08F, 0x6DB7A87A, 0x6E010780, 0x6E49DD45, 0x6E92296E,
    0x6ED9EBA1, 0x6F212385, 0x6F67D0C1, 0x6FADF2FC, 0x6FF389DF, 0x70389514, 0x707D1443, 0x70C10718,
    0x71046D3E, 0x71474660, 0x7189922C, 0x71CB504E, 0x720C8075, 0x724D224F, 0x728D358C, 0x72CCB9DB,
    0x730BAEED, 0x734A1475, 0x7387EA23, 0x73C52FAB, 0x7401E4C1, 0x743E0918, 0x74799C66, 0x74B49E5F,
    0x74EF0EBC, 0x7528ED32, 0x7562397A, 0x759AF34C, 0x75D31A61, 0x760AAE73, 0x7641AF3D, 0x76781C7A,
    0x76ADF5E6, 0x76E33B3F, 0x7717EC41, 0x774C08AB, 0x777F903C, 0x77B282B3, 0x77E4DFD2, 0x7816A759,
    0x7847D909, 0x787874A7, 0x78A879F4, 0x78D7E8B6, 0x7906C0B0, 0x793501A9, 0x7962AB67, 0x798FBDB0,
    0x79BC384D, 0x79E81B06, 0x7A1365A5, 0x7A3E17F2, 0x7A6831BA, 0x7A91B2C7, 0x7ABA9AE6, 0x7AE2E9E4,
    0x7B0A9F8D, 0x7B31BBB2, 0x7B583E21, 0x7B7E26AA, 0x7BA3751D, 0x7BC8294D, 0x7BEC430B, 0x7C0FC22A,
    0x7C32A67E, 0x7C54EFDC, 0x7C769E18, 0x7C97B109, 0x7CB82885, 0x7CD80464, 0x7CF7447F, 0x7D15E8AD,
    0x7D33F0CA, 0x7D515CAF, 0x7D6E2C37, 0x7D8A5F40, 0x7DA5F5A5, 0x7DC0EF44, 0x7DDB4BFC, 0x7DF50BAB,
    0x7E0E2E32, 0x7E26B371, 0x7E3E9B4A, 0x7E55E59E, 0x7E6C9251, 0x7E82A146, 0x7E981262, 0x7EACE58A,
    0x7EC11AA5, 0x7ED4B198, 0x7EE7AA4C, 0x7EFA04A8, 0x7F0BC097, 0x7F1CDE01, 0x7F2D5CD1, 0x7F3D3CF4,
    0x7F4C7E54, 0x7F5B20DF, 0x7F692483, 0x7F76892F, 0x7F834ED0, 0x7F8F7559, 0x7F9AFCB9, 0x7FA5E4E1,
    0x7FB02DC6, 0x7FB9D759, 0x7FC2E18E, 0x7FCB4C5B, 0x7FD317B4, 0x7FDA4391, 0x7FE0CFE7, 0x7FE6BCB0,
    0x7FEC09E3, 0x7FF0B77A, 0x7FF4C56F, 0x7FF833BD, 0x7FFB0260, 0x7FFD3154, 0x7FFEC096, 0x7FFFB026,
    0x80000000, 0x7FFFB026,
};

// The arctangent polynomial in 7.25 fixed point: p(s) = arctan(s) in degrees
// for ratios s in 0..1, in nested form around ten nodes.
constexpr int64_t kAtanNodes[10] = {
    0x00000000, 0x00000D1B, 0x00004189, 0x00008312, 0x00051EB8,
    0x00333333, 0x00999999, 0x01000000, 0x01666666, 0x01CCCCCC,
};
constexpr int64_t kAtanCoefficients[10] = {
    int32_t(0x00000000), int32_t(0x72977063), int32_t(0xFFFA2214), int32_t(0xD9CD8811), int32_t(0x00440D74),
    int32_t(0x16BC31BB), int32_t(0xF9C12219), int32_t(0xF59CAB63), int32_t(0x0A44F19D), int32_t(0xFCEB901A),
};
constexpr int64_t kAtanLeadingCoefficient = int32_t(0xFE34E3A5);

// Whole-degree constants are written for 20 fraction bits and shifted down,
// so every precision rounds them the same way.
int64_t degreesTruncated(int32_t degrees, int fractionBits) {
    return (int64_t(degrees) << 20) >> (20 - fractionBits);
}

// As above, rounded to nearest (the arctangent's quadrant offsets).
int64_t degreesRounded(int32_t degrees, int fractionBits) {
    const int64_t scaled = int64_t(degrees) << 20;
    if (fractionBits >= 20)
        return scaled << (fractionBits - 20);
    return (scaled + (int64_t(1) << (19 - fractionBits))) >> (20 - fractionBits);
}

// Brings any angle into [0, 360) degrees.
int64_t reduceAngle(int64_t angle, int64_t full) {
    if (angle >= full)
        return angle % full;
    if (angle < 0)
        return angle + (-angle / full + 1) * full;
    return angle;
}

// Sine of x in 0..90 degrees (b fraction bits), in c fraction bits. The
// interpolation adds (t1 - t0) * frac / 2^(32-b): for b = 16 a quarter of
// the step per quarter degree, the player's historical curve.
int32_t fixedSineLookup(int64_t x, int b, int c) {
    int64_t index;
    int64_t fraction;
    if (b >= 2) {
        index = (x >> (b - 2)) & 0x1FF;
        fraction = x - (index << (b - 2));
    } else {
        index = (x << (2 - b)) & 0x1FF;
        fraction = 0;
    }
    const int64_t t0 = kQuarterSineTable[index];
    const int64_t t1 = kQuarterSineTable[index + 1];
    const int64_t value = t0 + (((t1 - t0) * fraction + (int64_t(1) << (31 - b))) >> (32 - b));
    return int32_t(uint32_t((uint64_t(value) + (uint64_t(1) << (30 - c))) >> (31 - c)));
}

// arctan(s / 2^c) in degrees times 2^d, for s in 0 .. 2^c.
int32_t fixedAtanPoly(int64_t s, int c, int d) {
    const int64_t ratio = s << (25 - c);
    int64_t p = kAtanLeadingCoefficient;
    for (int i = 9; i >= 0; i--)
        p = (((ratio - kAtanNodes[i]) * p + (int64_t(1) << 24)) >> 25) + kAtanCoefficients[i];
    if (d >= 25)
        return int32_t(p << (d - 25));
    return int32_t((p + (int64_t(1) << (24 - d))) >> (25 - d));
}

// numerator / denominator rounded half away from zero, from the quotient of
// twice the numerator, saturated to 32 bits.
int32_t roundedQuotient(int64_t numerator, int64_t denominator) {
    const int64_t twice = (numerator * 2) / denominator;
    const int64_t half = twice >= 0 ? (twice + 1) >> 1 : -((-twice + 1) >> 1);
    if (half > INT32_MAX)
        return INT32_MAX;
    if (half < INT32_MIN)
        return INT32_MIN;
    return int32_t(half);
}

}  // namespace

int32_t fixedSin(int32_t angle, int b, int c) {
    const int64_t full = degreesTruncated(360, b);
    const int64_t half = degreesTruncated(180, b);
    const int64_t quarter = degreesTruncated(90, b);
    const int64_t a = reduceAngle(angle, full);
    int64_t f = a < half ? a : a - half;
    if (f > quarter)
        f = half - f;
    const int32_t value = fixedSineLookup(f, b, c);
    return a >= half ? -value : value;
}

int32_t fixedCos(int32_t angle, int b, int c) {
    const int64_t full = degreesTruncated(360, b);
    const int64_t half = degreesTruncated(180, b);
    const int64_t quarter = degreesTruncated(90, b);
    const int64_t threeQuarters = degreesTruncated(270, b);
    const int64_t a = reduceAngle(angle, full);
    if (a >= threeQuarters)
        return fixedSineLookup(a - threeQuarters, b, c);
    if (a < quarter)
        return fixedSineLookup(quarter - a, b, c);
    int64_t g = a - quarter;
    if (g > quarter)
        g = half - g;
    return -fixedSineLookup(g, b, c);
}

int32_t fixedAtan2(int32_t y, int32_t x, int c, int d) {
    const int64_t rightAngle = degreesRounded(90, d);
    if (x == 0)
        return int32_t(y < 0 ? -rightAngle : rightAngle);
    const int32_t t = y == 0 ? 0 : roundedQuotient(int64_t(y) << c, x);
    // The most negative ratio has no positive twin: it becomes the largest.
    const int64_t s = t == INT32_MIN ? INT32_MAX : std::llabs(t);
    const int64_t one = int64_t(1) << c;
    int64_t angle;
    if (s <= one)
        angle = fixedAtanPoly(s, c, d);
    else
        angle = rightAngle - fixedAtanPoly(roundedQuotient(one << c, s), c, d);
    if (t < 0)
        angle = -angle;
    if (x < 0) {
        const int64_t straightAngle = degreesRounded(180, d);
        angle += y >= 0 ? straightAngle : -straightAngle;
    }
    return int32_t(angle);
}
