// KGAL validation: the checks of one program in their order, each failure
// with its error id and text, and the linkage of a vertex and a fragment
// program. User mode is for content's programs; internal mode for the
// rewriting passes' output, which may use the internal register types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/3d/kgal/KgalErrorReporter.h"
#include "render/3d/kgal/KgalFormat.h"

struct KgalProgramInfo;

// The rewriting passes pass this cap, which leaves the program's version
// in charge of the limits.
constexpr uint32_t kKgalInternalCap = 2;

// 1 when valid; else 0 with the error raised or stored. `programName` is
// "vertex" or "fragment".
int validateKgalProgram(const uint8_t* code, size_t length, bool internalMode, uint32_t profileCap,
                        KgalErrorReporter& reporter, const char* programName);
int checkKgalLinkage(const KgalProgramInfo& fragment, const KgalProgramInfo& vertex,
                     KgalErrorReporter& reporter);
int checkKgalRegisterIndex(uint8_t type, uint32_t number, uint8_t shaderType, const kgal::Limits& row,
                           KgalErrorReporter& reporter);
// `written` holds one component mask per temporary.
int validateKgalSource(const uint8_t* source, uint8_t kind, uint8_t shaderType, bool internalMode,
                       const uint8_t* written, const kgal::Limits& row, KgalErrorReporter& reporter);
