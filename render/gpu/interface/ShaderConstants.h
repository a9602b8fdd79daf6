// The constant registers of shader programs: a sink whose convenience
// setters all funnel into one register-block operation, and the names of
// the registers ("vc12", "fc3") programs are written with. A register is
// four floats.
#pragma once

#include <cstdint>

class ShaderConstantSink {
public:
    virtual ~ShaderConstantSink() = default;

    // Stores registerCount registers from the data (four floats each).
    virtual void setRegisters(int32_t reg, const float* data, int32_t registerCount) = 0;

    virtual void setVector1V(int32_t reg, const float* v) { setVector1(reg, v[0]); }
    virtual void setVector2V(int32_t reg, const float* v) { setVector2(reg, v[0], v[1]); }
    virtual void setVector3V(int32_t reg, const float* v) { setVector3(reg, v[0], v[1], v[2]); }
    // R, G, B, A bytes as one register of fractions of 255.
    virtual void setColorBytes(int32_t reg, const uint8_t* rgba);
    virtual void setRegisters3(int32_t reg, const float* data) { setRegisters(reg, data, 3); }
    // count 4 × 4 matrices.
    virtual void setMatrices(int32_t reg, const float* data, int32_t count) {
        setRegisters(reg, data, count * 4);
    }
    virtual void setVector1(int32_t reg, float x);
    virtual void setVector2(int32_t reg, float x, float y);
    virtual void setVector3(int32_t reg, float x, float y, float z);
};

// A register's name: "fc" (fragment) or "vc" (vertex) and the index, at
// most seven characters. Answered by value, so that callers on different
// threads never share it.
struct RegisterName {
    char text[8];
    int32_t isFragment;
    int32_t index;
};

RegisterName registerName(bool isFragment, int32_t index);
