// The reciprocal and reciprocal-square-root estimates of the ARM vector
// unit (VRECPE and VRSQRTE on single-precision values, as the architecture
// defines them), emulated bit for bit so that the focal-gradient spans give
// on this machine the pixels they give on the phone. Each estimate has 8
// significant bits. Denormal inputs count as zero, as the vector unit's
// flush-to-zero mode has it.
#pragma once

#include <cstdint>

float armReciprocalEstimate(float value);
// The reciprocal estimate's fraction bits by the operand's top 8 fraction
// bits (256 entries), for vector code that handles the exponent and the
// special operands itself.
const uint32_t* armReciprocalFractions();
float armReciprocalSqrtEstimate(float value);
