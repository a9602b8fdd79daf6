// The synthesis window in the form the filter reads it, shared by the
// portable and the wide synthesis.
//
// The 64 matrixed values of a slot follow from its 32 DCT outputs y by
// symmetry: V[j] = y[16 + j] (j < 16), 0 (j = 16), -y[48 - j] (j > 16);
// V[32 + j] = -y[16 - j] (j < 16), -y[j - 16] (j >= 16). The window reads
// V[j] from slots of even age and V[32 + j] from slots of odd age, so each
// window coefficient is stored with its sign and each slot's y in both
// orders. The coefficients are integers below 2^17, kept as 32-bit values
// that the filter converts to doubles (exactly) as it reads them.
#pragma once

#include <cstdint>

struct alignas(64) MpegSignedWindow {
    int32_t coefficient[16][32];  // [age][j]
    uint8_t index[2][32];         // [age parity][j]: the y that V reads
};

const MpegSignedWindow& mpegSignedWindow();
