// JPEG test images written with libjpeg's compressor: whole files,
// tables-only streams and abbreviated images that need those tables.
#pragma once

#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct JpegTestImage {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // or JCS_GRAYSCALE, JCS_CMYK
    std::vector<uint8_t> samples;   // width x height x components
    int quality = 90;
    bool subsample = true;          // 4:2:0 chroma
    std::string app14;              // written as an APP14 segment when set
    bool tablesOnly = false;
    bool withoutTables = false;
    bool arithmetic = false;        // arithmetic coding instead of Huffman codes

    int components() const { return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3; }

    // Every sample of one value per component.
    JpegTestImage& fill(std::vector<uint8_t> value) {
        samples.clear();
        for (int i = 0; i < width * height; i++) {
            samples.insert(samples.end(), value.begin(), value.end());
        }
        return *this;
    }

    std::vector<uint8_t> encode() const {
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = components();
        info.in_color_space = space;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        info.arith_code = arithmetic ? TRUE : FALSE;
        if (space == JCS_RGB && !subsample) {
            for (int c = 0; c < 3; c++) {
                info.comp_info[c].h_samp_factor = 1;
                info.comp_info[c].v_samp_factor = 1;
            }
        }
        if (tablesOnly) {
            jpeg_write_tables(&info);
        } else {
            if (withoutTables) {
                jpeg_suppress_tables(&info, TRUE);
            }
            jpeg_start_compress(&info, withoutTables ? FALSE : TRUE);
            if (!app14.empty()) {
                jpeg_write_marker(&info, JPEG_APP0 + 14, reinterpret_cast<const JOCTET*>(app14.data()),
                                  unsigned(app14.size()));
            }
            while (info.next_scanline < info.image_height) {
                JSAMPROW row = const_cast<JSAMPROW>(samples.data() +
                                                    size_t(info.next_scanline) * size_t(width * components()));
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
        }
        jpeg_destroy_compress(&info);
        std::vector<uint8_t> bytes(out, out + size);
        std::free(out);
        return bytes;
    }
};
