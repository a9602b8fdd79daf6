#include "render/3d/kgal/KgalFormat.h"

namespace kgal {

constexpr uint16_t kNone = kNotImplemented;

const OpcodeInfo kOpcodeTable[46] = {
    {"mov", 0, 0, 0x02, 0},         {"add", 1, 0, 0x02, 0x02},      {"sub", 2, 0, 0x02, 0x02},
    {"mul", 3, 0, 0x02, 0x02},      {"div", 4, 0, 0x02, 0x02},      {"rcp", 5, 0, 0x02, 0},
    {"min", 6, 0, 0x02, 0x02},      {"max", 7, 0, 0x02, 0x02},      {"frc", 8, 0, 0x02, 0},
    {"sqt", 9, 0, 0x02, 0},         {"rsq", 10, 0, 0x02, 0},        {"pow", 11, 0, 0x02, 0x02},
    {"log", 12, 0, 0x02, 0},        {"exp", 13, 0, 0x02, 0},        {"nrm", 14, 0xA0, 0x02, 0},
    {"sin", 15, 0, 0x02, 0},        {"cos", 16, 0, 0x02, 0},        {"crs", 17, 0xA0, 0x02, 0x02},
    {"dp3", 18, 0x80, 0x02, 0x02},  {"dp4", 19, 0x80, 0x02, 0x02},  {"abs", 20, 0, 0x02, 0},
    {"neg", 21, 0, 0x02, 0},        {"sat", 22, 0, 0x02, 0},        {"m33", 23, 0xB0, 0x02, 0x10},
    {"m44", 24, 0x90, 0x02, 0x20},  {"m43", 25, 0xB0, 0x02, 0x10},  {"ddx", 26, kNone, 0x02, 0},
    {"ddy", 27, kNone, 0x02, 0},    {"ife", 28, kNone, 0x01, 0x01}, {"ine", 29, kNone, 0x01, 0x01},
    {"ifg", 30, kNone, 0x01, 0x01}, {"ifl", 31, kNone, 0x01, 0x01}, {"els", 32, kNone, 0, 0},
    {"eif", 33, kNone, 0, 0},       {"___", 34, kNone, 0, 0},       {"___", 35, kNone, 0, 0},
    {"___", 36, kNone, 0, 0},       {"___", 37, kNone, 0, 0},       {"ted", 38, kNone, 0x42, 0x48},
    {"kil", 39, 0x09, 0x01, 0},     {"tex", 40, 0x88, 0x42, 0x48},  {"sge", 41, 0x400, 0x02, 0x02},
    {"slt", 42, 0x400, 0x02, 0x02}, {"sgn", 43, kNone, 0x02, 0},    {"seq", 44, 0x400, 0x02, 0x02},
    {"sne", 45, 0x400, 0x02, 0x02},
};

const Limits kLimits[2] = {
    {8, 128, 28, 7, 8, 8, 1, 0, 200, 0},
    {8, 128, 28, 8, 8, 8, 1, 0, 200, 0},
};

}  // namespace kgal
