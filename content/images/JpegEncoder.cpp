#include "content/images/JpegEncoder.h"

#include <cstdio>

#include <jerror.h>

#include "content/images/JpegLibraryCalls.h"

namespace {

// libjpeg's destination: one block from the image pool, emptied into the
// sink whenever it fills and once more at the end. A sink that refuses
// bytes ends the compression through the error exit.
struct SinkDestination {
    jpeg_destination_mgr manager;
    EncodedByteSink* sink;
    JOCTET* block;
};

SinkDestination* destinationOf(j_compress_ptr info) {
    return reinterpret_cast<SinkDestination*>(info->dest);
}

void startBlock(j_compress_ptr info) {
    SinkDestination* d = destinationOf(info);
    d->block = static_cast<JOCTET*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info),
                                                              JPOOL_IMAGE, JpegEncoder::kBlockBytes));
    d->manager.next_output_byte = d->block;
    d->manager.free_in_buffer = JpegEncoder::kBlockBytes;
}

boolean emptyBlock(j_compress_ptr info) {
    SinkDestination* d = destinationOf(info);
    if (!d->sink->append(d->block, JpegEncoder::kBlockBytes)) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
    d->manager.next_output_byte = d->block;
    d->manager.free_in_buffer = JpegEncoder::kBlockBytes;
    return TRUE;
}

void finishBlocks(j_compress_ptr info) {
    SinkDestination* d = destinationOf(info);
    const size_t used = JpegEncoder::kBlockBytes - d->manager.free_in_buffer;
    if (used > 0 && !d->sink->append(d->block, used)) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

}  // namespace

bool JpegEncoder::encode(const EncoderPixels& pixels, int32_t quality, EncodedByteSink& out) {
    if (!pixels.first || pixels.width <= 0 || pixels.height <= 0 || pixels.width > kMaxSide ||
        pixels.height > kMaxSide) {
        return false;
    }
    jpeg_compress_struct info{};
    JpegErrorExit errors{};
    if (jpegCreateCompress(&info, &errors) != 0) {
        return false;
    }
    SinkDestination destination{};
    destination.manager.init_destination = startBlock;
    destination.manager.empty_output_buffer = emptyBlock;
    destination.manager.term_destination = finishBlocks;
    destination.sink = &out;
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(pixels.width);
    info.image_height = JDIMENSION(pixels.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    bool written = jpegSetCompressDefaults(&info, quality) == 0 && jpegStartCompress(&info) == 0;
    for (int32_t y = 0; written && y < pixels.height; y++) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.first + y * pixels.rowBytes);
        written = jpegWriteScanlines(&info, &row, 1) == 0;
    }
    written = written && jpegFinishCompress(&info) == 0;
    jpeg_destroy_compress(&info);
    return written;
}
