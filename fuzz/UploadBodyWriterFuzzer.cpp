// libFuzzer target for the upload body's form: the input's first byte picks
// the SWF version and the code-page flag, the rest is a file name, post
// data and an upload field name split at zero bytes. A crash, a sanitizer
// report or a hang is a finding; so is a head that does not open with the
// file name part and close with the file part's header, or a tail other
// than the fixed one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/file/UploadBodyWriter.h"

namespace {

std::string piece(const std::string& input, size_t& at) {
    const size_t end = input.find('\0', at);
    std::string text = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? input.size() : end + 1;
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1u << 16)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t at = 0;
    const std::string fileName = piece(input, at);
    const std::string postData = piece(input, at);
    const std::string fieldName = piece(input, at);
    UploadForm form;
    form.fileName = fileName.c_str();
    form.postData = postData.c_str();
    form.uploadFieldName = fieldName.c_str();
    form.swfVersion = 5 + data[0] % 16;
    form.useCodepage = (data[0] & 0x80) != 0;

    UploadBodyWriter writer(nullptr);
    writer.makeBoundary();
    writer.setMultipartContentType();
    writer.buildHead(form);
    writer.buildTail();
    const std::string b = writer.boundary().text();
    const std::string head(writer.head().text(), size_t(writer.head().length()));
    const std::string first =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\n" + fileName;
    const std::string last = b + "\r\nContent-Disposition: form-data; name=\"" + fieldName +
                             "\"; filename=\"" + fileName +
                             "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    if (b.size() != 40 || head.compare(0, first.size(), first) != 0 || !endsWith(head, last))
        std::abort();
    const std::string tail = "\r\n--" + b +
                             "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\n"
                             "Submit Query\r\n--" +
                             b + "--";
    if (std::string(writer.tail().text()) != tail)
        std::abort();
    return 0;
}
