// Storage for an offscreen target that is drawn into and then sampled: an
// 8-bit RGBA texture (nearest, clamped) as the colour attachment of a
// framebuffer, with a packed depth and stencil renderbuffer when asked.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

struct GLColourTargetObjects {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    // Stays 0 unless the storage is made with depth and stencil.
    GLuint depthStencil = 0;
};

// Makes the objects that do not exist yet and gives them width × height
// storage; the framebuffer bound before stays bound. False when GL refuses
// the storage or the framebuffer is incomplete (the objects are kept for
// the caller to delete).
bool allocateColourTargetStorage(GLColourTargetObjects& objects, int32_t width, int32_t height,
                                 bool withDepthStencil);

// Deletes the objects that exist and zeroes them.
void deleteColourTargetObjects(GLColourTargetObjects& objects);
