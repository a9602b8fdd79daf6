#include "media/video/VideoSurface.h"

#include "media/video/YuvToRgbMatrix.h"

bool VideoSurface::writeFrame(const Frame* frame) {
    if (frame == nullptr || !beginWrite(this))
        return false;
    writeYuvPlanes(frame->planes, 0, frame->rowCount, frame->lumaStride, frame->chromaStride);
    endWrite();
    if (!m_hasColorMatrix || frame->colorSpace != m_colorSpace || frame->fullRange != m_fullRange) {
        computeYuvToRgbMatrix(frame->colorSpace, frame->fullRange, m_colorMatrix);
        m_colorSpace = frame->colorSpace;
        m_fullRange = frame->fullRange;
        m_hasColorMatrix = true;
    }
    return true;
}
