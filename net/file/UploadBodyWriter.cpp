#include "net/file/UploadBodyWriter.h"

#include <algorithm>
#include <climits>

#include "platform/ios/system/PlatformClock.h"
#include "player/url/QueryVariables.h"
#include "player/util/CTFileManager.h"
#include "player/util/TRandomFast.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

UploadBodyWriter::UploadBodyWriter(CTFileManager* fileManager) : m_fileManager(fileManager) {
    m_contentType.assign("");
    m_head.assign("");
    m_tail.assign("");
    m_boundary.assign("");
}

UploadBodyWriter::~UploadBodyWriter() {
    if (m_file != nullptr)
        m_file->close();
}

bool UploadBodyWriter::openFile(const char* path) {
    m_file = m_fileManager->openForRead(ZarvoFileString(path));
    return m_file != nullptr;
}

bool UploadBodyWriter::setChunkSize(uint64_t fileSize) {
    const size_t size = size_t(std::min<uint64_t>(fileSize, kMostChunkBytes));
    if (size != m_buffer.size())
        m_buffer.assign(size, 0);
    m_readPosition = m_readEnd = uint32_t(size);
    return true;
}

void UploadBodyWriter::makeBoundary() {
    if (m_boundary.length() != 0)
        return;
    m_boundary.assign("----------");
    int32_t x = integerNoise(getMillisecondsSinceStart());
    for (int group = 0; group < 10; group++) {
        const char a = char(x & 7);
        m_boundary.appendChar(char((x & 1) != 0 ? 'D' + a : 'a' + a));
        m_boundary.appendChar(char((x & 2) != 0 ? 'F' + a : 'e' + a));
        m_boundary.appendChar(char('0' + a));
        x >>= 3;
    }
}

void UploadBodyWriter::setMultipartContentType() {
    m_contentType.assign("multipart/form-data; boundary=");
    m_contentType.append(m_boundary.text());
}

void UploadBodyWriter::setContentType(const char* text) {
    m_contentType.assign(text);
}

void UploadBodyWriter::appendContentType(const char* text) {
    m_contentType.append(text);
}

void UploadBodyWriter::appendField(const ZarvoString& name, const ZarvoString& value) {
    m_head.appendKnownBytes(m_boundary.text(), m_boundary.length());
    m_head.append("\r\nContent-Disposition: form-data; name=\"");
    m_head.appendKnownBytes(name.text(), name.length());
    m_head.append("\"\r\n\r\n");
    m_head.appendKnownBytes(value.text(), value.length());
    m_head.append("\r\n--");
}

void UploadBodyWriter::buildHead(const UploadForm& form) {
    m_head.append("--");
    m_head.append(m_boundary.text());
    m_head.append("\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\n");
    m_head.append(form.fileName);
    m_head.append("\r\n--");
    const char* at = form.postData != nullptr ? form.postData : "";
    while (*at != '\0') {
        ZarvoString name("");
        ZarvoString value("");
        at = urlDecodeUntil(at, "=&", name, form.swfVersion, form.useCodepage, false);
        if (*at == '=')
            at++;
        at = urlDecodeUntil(at, "&", value, form.swfVersion, form.useCodepage, false);
        if (*at == '&')
            at++;
        if (name.length() != 0 && value.length() != 0)
            appendField(name, value);
    }
    m_head.append(m_boundary.text());
    m_head.append("\r\nContent-Disposition: form-data; name=\"");
    m_head.append(form.uploadFieldName);
    m_head.append("\"; filename=\"");
    m_head.append(form.fileName);
    m_head.append("\"\r\nContent-Type: application/octet-stream\r\n\r\n");
}

void UploadBodyWriter::buildTail() {
    m_tail.append("\r\n--");
    m_tail.append(m_boundary.text());
    m_tail.append("\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n--");
    m_tail.append(m_boundary.text());
    m_tail.append("--");
}

int32_t UploadBodyWriter::bodyLength(uint64_t fileSize) const {
    const uint64_t length = fileSize + uint64_t(m_head.length()) + uint64_t(m_tail.length());
    return length <= uint64_t(INT32_MAX) ? int32_t(length) : -1;
}

uint32_t UploadBodyWriter::readChunk(uint64_t remaining) {
    if (m_readPosition < m_readEnd)
        return m_readEnd - m_readPosition;
    const int32_t wanted = int32_t(std::min<uint64_t>(m_buffer.size(), remaining));
    int32_t got = 0;
    if (m_file == nullptr || wanted == 0 || m_file->read(m_buffer.data(), wanted, &got) != 1 || got <= 0)
        return 0;
    m_readPosition = 0;
    m_readEnd = uint32_t(got);
    return m_readEnd;
}
