// Vp6Decoder: the codec kit's decoder of On2 VP6 frames as FLV and SWF
// carry them (codec 4, and both halves of codec 5: the colour frame and the
// alpha frame, each decoded by an instance of its own). The key-frame
// header is read here; the frames are decoded by libavcodec. Operations
// take the instance and answer kit result codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/video/YuvConverter.h"
#include "media/video/kit/AvDecoder.h"

class Vp6Decoder {
public:
    // A band of rows of the picture, handed out while rendering into a
    // surface: its first row, row count and the picture's planes.
    using RowCallback = void (*)(void* surface, int32_t firstRow, int32_t rowCount, const YuvPicture& planes);

    static Vp6Decoder* create();
    static void destroy(Vp6Decoder* instance);

    // Levels 1..5 pick fixed strengths 0..4, any other level the automatic
    // choice, whose budget depends on threaded. The decoder below has no
    // post-processing: the level is kept and answered, not applied.
    static void setPostProcessing(Vp6Decoder* instance, int32_t level, bool threaded);
    static int32_t postProcessing(const Vp6Decoder* instance);
    // The coded size from a key-frame header; clears the picture view.
    static int32_t parseHeader(Vp6Decoder* instance, const uint8_t* data, size_t length, int32_t& width,
                               int32_t& height);
    static int32_t decode(Vp6Decoder* instance, const uint8_t* data, size_t length);
    // The alpha instance's Y plane becomes the colour instance's A plane
    // (null detaches it).
    static void attachAlpha(Vp6Decoder* colour, Vp6Decoder* alpha);
    // Sets the picture view to the display size; with a target converts
    // into it, with a surface and callback hands the rows out.
    static int32_t render(Vp6Decoder* instance, const PixelTarget* target, int32_t displayWidth,
                          int32_t displayHeight, void* surface, RowCallback rows);
    static YuvPicture getPicture(const Vp6Decoder* instance);

private:
    Vp6Decoder() = default;

    AvDecoder m_decoder;
    YuvConverter m_converter{0, 0};
    int32_t m_postProcessing = -2;  // never set
    bool m_threaded = false;
    bool m_badPicture = true;
    const uint8_t* m_alpha = nullptr;
    int32_t m_alphaPitch = 0;
    YuvPicture m_picture;
};

// A key frame's coded size, without an instance: false for a frame that
// does not start with a readable key-frame header.
bool readVp6KeyFrameSize(const uint8_t* data, size_t length, int32_t& width, int32_t& height);
