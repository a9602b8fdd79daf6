#include "content/images/JpegLibraryCalls.h"

namespace {

void exitToWrapper(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrorExit*>(info->err)->exit, 1);
}

void quietMessage(j_common_ptr, int) {}
void quietOutput(j_common_ptr) {}

JpegErrorExit* errorsOf(jpeg_decompress_struct* info) { return reinterpret_cast<JpegErrorExit*>(info->err); }
JpegErrorExit* errorsOf(jpeg_compress_struct* info) { return reinterpret_cast<JpegErrorExit*>(info->err); }

void quietFormat(j_common_ptr, char* buffer) {
    buffer[0] = 0;
}
void quietReset(j_common_ptr) {}

}  // namespace

int jpegCreate(jpeg_decompress_struct* info, JpegErrorExit* errors) {
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = exitToWrapper;
    errors->manager.emit_message = quietMessage;
    errors->manager.output_message = quietOutput;
    if (setjmp(errors->exit)) {
        return errors->manager.msg_code;
    }
    jpeg_create_decompress(info);
    return 0;
}

int jpegReadHeader(jpeg_decompress_struct* info, bool requireImage, int* result) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    *result = jpeg_read_header(info, requireImage ? TRUE : FALSE);
    return 0;
}

int jpegStart(jpeg_decompress_struct* info) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_start_decompress(info);
    return 0;
}

int jpegReadScanlines(jpeg_decompress_struct* info, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* read) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    *read = jpeg_read_scanlines(info, rows, count);
    return 0;
}

int jpegFinish(jpeg_decompress_struct* info) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_finish_decompress(info);
    return 0;
}

int jpegCreateCompress(jpeg_compress_struct* info, JpegErrorExit* errors) {
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = exitToWrapper;
    errors->manager.emit_message = quietMessage;
    errors->manager.output_message = quietOutput;
    errors->manager.format_message = quietFormat;
    errors->manager.reset_error_mgr = quietReset;
    if (setjmp(errors->exit)) {
        return errors->manager.msg_code;
    }
    jpeg_create_compress(info);
    return 0;
}

int jpegSetCompressDefaults(jpeg_compress_struct* info, int quality) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, FALSE);
    return 0;
}

int jpegStartCompress(jpeg_compress_struct* info) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_start_compress(info, TRUE);
    return 0;
}

int jpegWriteScanlines(jpeg_compress_struct* info, JSAMPARRAY rows, JDIMENSION count) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_write_scanlines(info, rows, count);
    return 0;
}

int jpegFinishCompress(jpeg_compress_struct* info) {
    if (setjmp(errorsOf(info)->exit)) {
        return errorsOf(info)->manager.msg_code;
    }
    jpeg_finish_compress(info);
    return 0;
}
