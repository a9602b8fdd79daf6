// UploadBodyWriter: the request body of one file upload attempt. For a form
// upload the body is multipart/form-data: a head (the file name part, the
// post data's fields, the file part's header), the file's bytes, and a
// tail (a fixed submit field and the closing boundary); for an unencoded
// upload it is the file's bytes alone. The writer builds the texts and reads
// the file in chunks of at most 32 KiB into one reused buffer, so the file
// is never held whole; the upload job sends the pieces in order.
//
// Texts are 8-bit (UTF-8 from the rest of the engine) and go in as they
// are: names and values are neither quoted nor escaped.
#pragma once

#include <cstdint>
#include <vector>

#include "player/util/ZarvoString.h"

class CTFileManager;
class PlatformFile;

// What the head is built from: the upload's file record and request.
struct UploadForm {
    const char* fileName = "";
    // name=value&name=value, URL-encoded; null or "" for none.
    const char* postData = nullptr;
    const char* uploadFieldName = "Filedata";
    // How the post data's escapes decode.
    int32_t swfVersion = 0;
    bool useCodepage = false;
};

class UploadBodyWriter {
public:
    static constexpr uint32_t kMostChunkBytes = 32768;

    // Borrows the file manager that opens the file.
    explicit UploadBodyWriter(CTFileManager* fileManager);
    // Closes the file.
    ~UploadBodyWriter();
    UploadBodyWriter(const UploadBodyWriter&) = delete;
    UploadBodyWriter& operator=(const UploadBodyWriter&) = delete;

    // Opens the file (UTF-8 path) for reading; false when it does not open.
    bool openFile(const char* path);
    // The buffer gets min(fileSize, 32768) bytes (made again only when that
    // changes); the first readChunk reads.
    bool setChunkSize(uint64_t fileSize);

    // Ten '-' and thirty characters from the clock's noise; a second call
    // keeps the first boundary.
    void makeBoundary();
    void setMultipartContentType();
    void setContentType(const char* text);
    // Appends further header lines (each introduced by CR LF) verbatim.
    void appendContentType(const char* text);
    void buildHead(const UploadForm& form);
    void buildTail();

    const ZarvoString& contentType() const { return m_contentType; }
    const ZarvoString& head() const { return m_head; }
    const ZarvoString& tail() const { return m_tail; }
    const ZarvoString& boundary() const { return m_boundary; }
    // File, head and tail summed in 64 bits: the length the request
    // declares, or -1 when its 32-bit length cannot carry the body (the
    // upload then fails with nothing sent).
    int32_t bodyLength(uint64_t fileSize) const;

    // ---- The file's bytes ----
    // The bytes available at readPosition(): what the last read left
    // unsent, else a new read of min(buffer size, remaining) bytes. 0 when
    // the file gives nothing more (it shrank or failed).
    uint32_t readChunk(uint64_t remaining);
    const uint8_t* chunk() const { return m_buffer.data() + m_readPosition; }
    // The caller sent `count` bytes of the chunk.
    void advance(uint32_t count) { m_readPosition += count; }

private:
    // The pieces of one form field.
    void appendField(const ZarvoString& name, const ZarvoString& value);

    ZarvoString m_contentType;
    ZarvoString m_head;
    ZarvoString m_tail;
    ZarvoString m_boundary;
    std::vector<uint8_t> m_buffer;
    uint32_t m_readPosition = 0;
    uint32_t m_readEnd = 0;
    PlatformFile* m_file = nullptr;
    CTFileManager* m_fileManager;
};
