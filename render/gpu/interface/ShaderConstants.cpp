#include "render/gpu/interface/ShaderConstants.h"

#include <cstdio>

void ShaderConstantSink::setColorBytes(int32_t reg, const uint8_t* rgba) {
    constexpr float kByteScale = 0.003921569f;
    const float value[4] = {rgba[0] * kByteScale, rgba[1] * kByteScale, rgba[2] * kByteScale,
                            rgba[3] * kByteScale};
    setRegisters(reg, value, 1);
}

void ShaderConstantSink::setVector1(int32_t reg, float x) {
    const float value[4] = {x, 0, 0, 0};
    setRegisters(reg, value, 1);
}

void ShaderConstantSink::setVector2(int32_t reg, float x, float y) {
    const float value[4] = {x, y, 0, 0};
    setRegisters(reg, value, 1);
}

void ShaderConstantSink::setVector3(int32_t reg, float x, float y, float z) {
    const float value[4] = {x, y, z, 0};
    setRegisters(reg, value, 1);
}

RegisterName registerName(bool isFragment, int32_t index) {
    RegisterName name{};
    char full[24];
    std::snprintf(full, sizeof full, "%s%d", isFragment ? "fc" : "vc", index);
    for (int i = 0; i < 7 && full[i] != '\0'; i++)
        name.text[i] = full[i];
    name.isFragment = isFragment ? 1 : 0;
    name.index = index;
    return name;
}
