// The shader constant sink's setters and the register names.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "render/gpu/interface/ShaderConstants.h"

namespace {

class RecordingSink final : public ShaderConstantSink {
public:
    void setRegisters(int32_t reg, const float* data, int32_t count) override {
        first = reg;
        values.assign(data, data + count * 4);
    }
    int32_t first = -1;
    std::vector<float> values;
};

TEST(ShaderConstantsTest, SettersFillWholeRegisters) {
    RecordingSink sink;
    const uint8_t orange[4] = {255, 128, 0, 255};
    sink.setColorBytes(2, orange);
    EXPECT_EQ(sink.first, 2);
    ASSERT_EQ(sink.values.size(), 4u);
    EXPECT_FLOAT_EQ(sink.values[0], 1.0f);
    EXPECT_NEAR(sink.values[1], 0.50196f, 1e-5f);
    EXPECT_EQ(sink.values[2], 0.0f);
    EXPECT_FLOAT_EQ(sink.values[3], 1.0f);

    sink.setVector2(5, 3, 4);
    EXPECT_EQ(sink.values, (std::vector<float>{3, 4, 0, 0}));
    const float xyz[3] = {1, 2, 3};
    sink.setVector3V(1, xyz);
    EXPECT_EQ(sink.values, (std::vector<float>{1, 2, 3, 0}));
    const std::array<float, 32> matrices{};
    sink.setMatrices(0, matrices.data(), 2);
    EXPECT_EQ(sink.values.size(), 32u);
}

TEST(ShaderConstantsTest, RegisterNamesKeepSevenCharacters) {
    EXPECT_EQ(std::string(registerName(true, 12).text), "fc12");
    EXPECT_EQ(std::string(registerName(false, 1234567).text), "vc12345");
    const RegisterName name = registerName(false, 3);
    EXPECT_EQ(name.isFragment, 0);
    EXPECT_EQ(name.index, 3);
}

}  // namespace
