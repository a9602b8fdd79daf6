// JpegKernels: our vector routines put into libjpeg's decoder through the
// slots of its internal header. So far the YCbCr-to-pixel colour
// conversion: eight pixels a step with SSE2 into 0xFFRRGGBB words, the
// rest of a row by the library's own table arithmetic. The accurate IDCT
// stays libjpeg-turbo's own (already vectorised).
#pragma once

#include <cstdio>

#include <jpeglib.h>

// The colour conversion slot's routine: `rows` output rows of
// output_width pixels from the Y, Cb and Cr planes at `inputRow`, one input
// row per output row.
void yccToPixelsSse2(j_decompress_ptr info, JSAMPIMAGE planes, JDIMENSION inputRow, JSAMPARRAY output, int rows);

// Puts the kernel into a started decompression whose output is
// JCS_EXT_BGRA from YCbCr; false when it does not apply.
bool installJpegKernels(j_decompress_ptr info);
