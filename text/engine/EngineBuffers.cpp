#include "text/engine/EngineBuffers.h"

#include "text/engine/FontEngineContext.h"

bool EngineOutlineBuffer::reserve(FontEngineContext* context, uint32_t count) {
    if (count <= capacity)
        return true;
    auto* grown = static_cast<int32_t*>(context->allocate(size_t(count) * sizeof(int32_t)));
    if (grown == nullptr)
        return false;
    context->free(words);
    words = grown;
    capacity = count;
    return true;
}

void EngineOutlineBuffer::release(FontEngineContext* context) {
    context->free(words);
    *this = EngineOutlineBuffer();
}

bool EngineBitmap::reserve(FontEngineContext* context, uint32_t bytes) {
    if (bytes <= capacity)
        return true;
    auto* grown = static_cast<uint8_t*>(context->allocate(bytes));
    if (grown == nullptr)
        return false;
    context->free(pixels);
    pixels = grown;
    capacity = bytes;
    return true;
}

void EngineBitmap::release(FontEngineContext* context) {
    context->free(pixels);
    *this = EngineBitmap();
}
