#include "render/3d/core/Context3DProgram.h"

#include "render/3d/core/Context3DDevice.h"
#include "render/3d/kgal/KgalValidation.h"

int Context3DProgram::upload(const uint8_t*, size_t, const uint8_t*, size_t, KgalErrorReporter&) {
    return 1;
}

void Context3DProgram::releaseAccounting() {
    if (accounted && owner() != nullptr)
        owner()->releaseResource(kContext3DProgram, 1);
    accounted = false;
}

int uploadProgram(Context3DProgram& program, const uint8_t* vertexCode, size_t vertexLength,
                  const uint8_t* fragmentCode, size_t fragmentLength, Context3DToplevel* toplevel) {
    KgalErrorReporter reporter;
    initKgalErrorReporter(reporter, toplevel, true);
    if (program.upload(vertexCode, vertexLength, fragmentCode, fragmentLength, reporter)) {
        if (program.owner())
            program.owner()->refreshProgram(&program);
        return 1;
    }
    program.reportUploadError(reporter);
    return 0;
}

int validateAndAnalyze(Context3DProgram& program, const uint8_t* fragmentCode, size_t fragmentLength,
                       const uint8_t* vertexCode, size_t vertexLength, uint32_t profileCap,
                       KgalErrorReporter& reporter) {
    if (!validateKgalProgram(fragmentCode, fragmentLength, false, profileCap, reporter, "fragment"))
        return 0;
    if (!validateKgalProgram(vertexCode, vertexLength, false, profileCap, reporter, "vertex"))
        return 0;
    analyzeKgalProgram(fragmentCode, fragmentLength, program.fragmentInfo);
    analyzeKgalProgram(vertexCode, vertexLength, program.vertexInfo);
    return checkKgalLinkage(program.fragmentInfo, program.vertexInfo, reporter);
}
