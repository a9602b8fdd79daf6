// EAGLLayer: the layer a GL context draws the screen into (the phone's
// CAEAGLLayer). Its drawable gives a renderbuffer its storage at the layer's
// size; presenting keeps a copy of that renderbuffer's pixels, which a
// headless run reads back (a window shows it later). The renderbuffer keeps
// its pixels between presents here, so a present reads back only the rows
// its drawing changed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ioskit {

// The colour formats a drawable can ask for.
enum class EAGLColorFormat { kRGBA8, kRGB565 };

class EAGLLayer {
public:
    EAGLLayer(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    void setBounds(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }

    // Where the layer's centre sits in its view, and the scale its view
    // shows it at (1 and 1 without a transform).
    float positionX() const { return m_positionX; }
    float positionY() const { return m_positionY; }
    void setPosition(float x, float y) {
        m_positionX = x;
        m_positionY = y;
    }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    bool hasScaleTransform() const { return m_hasScaleTransform; }
    void setScaleTransform(float x, float y) {
        m_scaleX = x;
        m_scaleY = y;
        m_hasScaleTransform = true;
    }

    // Where presented frames go besides presentedFrame (a window shows
    // them): rows from the top, RGBA, width and height, and the rows
    // changedTop..changedBottom (exclusive) that differ from the frame
    // presented before (all of them after new storage).
    using PresentSink = std::function<void(const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                                           int32_t changedTop, int32_t changedBottom)>;
    void setPresentSink(PresentSink sink) { m_presentSink = std::move(sink); }

    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // The drawable properties: whether the contents survive a present, and
    // the renderbuffer's colour format.
    void setDrawableProperties(bool retainedBacking, EAGLColorFormat colorFormat) {
        m_retainedBacking = retainedBacking;
        m_colorFormat = colorFormat;
    }
    bool retainedBacking() const { return m_retainedBacking; }
    EAGLColorFormat colorFormat() const { return m_colorFormat; }

    // Gives the renderbuffer bound in the current context (OpenGL ES 1 or 2)
    // storage of the layer's size and colour format. False when GL refuses.
    bool renderbufferStorageFromDrawable();
    // Takes the layer's storage from the bound renderbuffer (storage from
    // no layer): nothing presents until storage is given again.
    void detachRenderbufferStorage();
    // Presents the bound renderbuffer (in OpenGL ES 2 read through a
    // framebuffer of the layer's own), whose rows top..bottom (exclusive,
    // from the top) changed since the last present: those rows are read into
    // the presented frame (all of them after new storage). False without a
    // current context or storage.
    bool presentRenderbuffer(int32_t changedTop, int32_t changedBottom);
    // A present without GL (the CPU display where no GL context is made):
    // the frame of width by height pixels is kept in memory, and the
    // caller writes its changed rows into it before presenting them.
    std::vector<uint8_t>& memoryStorage(int32_t width, int32_t height);
    // Presents the rows top..bottom (exclusive, from the top) of the memory
    // storage (all of them after new storage). False without storage.
    bool presentMemoryStorage(int32_t changedTop, int32_t changedBottom);

    // The last presented frame: rows from the top, 4 bytes a pixel
    // (red, green, blue, alpha).
    const std::vector<uint8_t>& presentedFrame() const { return m_presented; }
    int32_t presentCount() const { return m_presentCount; }

private:
    int32_t m_width;
    int32_t m_height;
    float m_positionX = 0;
    float m_positionY = 0;
    float m_scaleX = 1;
    float m_scaleY = 1;
    bool m_hasScaleTransform = false;
    PresentSink m_presentSink;
    bool m_opaque = false;
    bool m_retainedBacking = false;
    EAGLColorFormat m_colorFormat = EAGLColorFormat::kRGBA8;
    int32_t m_storageWidth = 0;
    int32_t m_storageHeight = 0;
    std::vector<uint8_t> m_presented;
    // False until the presented frame holds the whole of the storage.
    bool m_presentedWhole = false;
    // GL's bottom-up rows, before they are turned; kept between presents.
    std::vector<uint8_t> m_readRows;
    int32_t m_presentCount = 0;
};

}  // namespace ioskit
