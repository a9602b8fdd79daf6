// JpegLibraryCalls: libjpeg's calls, decompression and compression, with
// its errors brought back as codes.
// The library leaves a failing call through its error routine, which jumps
// back into the calling wrapper here: each wrapper's frame holds only C
// objects, and so does every frame the jump crosses (the library's and our
// source routines'), so nothing is skipped that needed destruction.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// The error manager of one decompression or compression record: every message is quiet,
// and a fatal error jumps back to the wrapper that made the call.
struct JpegErrorExit {
    jpeg_error_mgr manager;
    jmp_buf exit;
};

// Each answers 0, or the library's message code (a JERR_ name) of the error
// that ended the call. The record's err must point at a JpegErrorExit.
int jpegCreate(jpeg_decompress_struct* info, JpegErrorExit* errors);
int jpegReadHeader(jpeg_decompress_struct* info, bool requireImage, int* result);
int jpegStart(jpeg_decompress_struct* info);
int jpegReadScanlines(jpeg_decompress_struct* info, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* read);
int jpegFinish(jpeg_decompress_struct* info);

// Compression: the same for a compression record.
int jpegCreateCompress(jpeg_compress_struct* info, JpegErrorExit* errors);
// The library's defaults for the input described, then the quality (baseline
// not forced).
int jpegSetCompressDefaults(jpeg_compress_struct* info, int quality);
int jpegStartCompress(jpeg_compress_struct* info);
int jpegWriteScanlines(jpeg_compress_struct* info, JSAMPARRAY rows, JDIMENSION count);
int jpegFinishCompress(jpeg_compress_struct* info);
