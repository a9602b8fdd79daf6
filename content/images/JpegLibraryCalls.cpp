#include "content/images/JpegLibraryCalls.h"

namespace {

void exitToWrapper(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrorExit*>(info->err)->exit, 1);
}

void quietMessage(j_common_ptr, int) {}
void quietOutput(j_common_ptr) {}

JpegErrorExit* errorsOf(jpeg_decompress_struct* info) { return reinterpret_cast<JpegErrorExit*>(info->err); }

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
