// Context3DProgram: a program resource with the analysis of its fragment
// and vertex KGAL programs. It counts as one resource of 1 byte while it is
// accounted. This base (the empty device's) uploads without effect; the GL
// program validates, translates and links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/3d/core/Context3DResource.h"
#include "render/3d/kgal/KgalErrorReporter.h"
#include "render/3d/kgal/KgalProgramInfo.h"

class Context3DToplevel;

class Context3DProgram : public Context3DResource {
public:
    using Context3DResource::Context3DResource;
    ~Context3DProgram() override { releaseAccounting(); }
    int32_t kind() const override { return kContext3DProgram; }

    // 1 on success; a failure is left in the reporter.
    virtual int upload(const uint8_t* vertexCode, size_t vertexLength, const uint8_t* fragmentCode,
                       size_t fragmentLength, KgalErrorReporter& reporter);
    virtual void reportUploadError(KgalErrorReporter& reporter) { raiseStoredKgalError(reporter); }
    // Returns the program's byte to the owner's budget once.
    void releaseAccounting();

    bool accounted = true;
    KgalProgramInfo fragmentInfo;
    KgalProgramInfo vertexInfo;
};

// Uploads through the program's own upload with a deferred reporter; on
// success the device refreshes its sampler states from the program, on
// failure the stored error is raised.
int uploadProgram(Context3DProgram& program, const uint8_t* vertexCode, size_t vertexLength,
                  const uint8_t* fragmentCode, size_t fragmentLength, Context3DToplevel* toplevel);
// Validates the fragment then the vertex program in user mode, analyses
// both into the program and checks their linkage.
int validateAndAnalyze(Context3DProgram& program, const uint8_t* fragmentCode, size_t fragmentLength,
                       const uint8_t* vertexCode, size_t vertexLength, uint32_t profileCap,
                       KgalErrorReporter& reporter);
