// JpegKernels: our vector routines put into libjpeg's decoder through the
// slots of its internal header: the YCbCr-to-pixel colour conversion
// (sixteen pixels a step with AVX2 where present, then eight with SSE2, into
// 0xFFRRGGBB words; the rest of a row by the library's own table
// arithmetic, whose bytes every step gives) and the accurate 8x8 and 16x16
// IDCTs (JpegIdct.h). They change the library's speed, not its pixels.
#pragma once

#include <cstdio>

#include <jpeglib.h>

// The colour conversion slot's routine: `rows` output rows of
// output_width pixels from the Y, Cb and Cr planes at `inputRow`, one input
// row per output row.
void yccToPixels(j_decompress_ptr info, JSAMPIMAGE planes, JDIMENSION inputRow, JSAMPARRAY output, int rows);

// Puts the kernels into a started decompression: the IDCT for components
// decoded at full size with the accurate method, the colour conversion when
// the output is JCS_EXT_BGRA from YCbCr; false when that one does not apply.
bool installJpegKernels(j_decompress_ptr info);
