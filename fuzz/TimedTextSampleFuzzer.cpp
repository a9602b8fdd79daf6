// libFuzzer target for the payloads made from sample bytes: the input is a
// 3GPP text sample (a length, the text, then modifier boxes) turned into
// "onTextData" in both encodings, an image sample into "onImageData", and
// the same bytes scanned as a file for an XMP packet. Any crash, sanitizer
// report, leak or hang is a finding.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "net/stream/media/MemoryMediaStream.h"
#include "net/stream/media/Mp4Parser.h"
#include "net/stream/media/ScriptDataWriter.h"
#include "net/stream/media/XmpScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mp4Parser parser;
    parser.tracks.resize(1);
    parser.movieTimescale = size % 3 == 0 ? 0 : 600;
    for (bool amf3 : {false, true}) {
        ScriptDataWriter writer(&parser, amf3);
        writer.buildOnTextData(0, data, uint32_t(size));
        writer.buildOnImageData(0, data, uint32_t(size));
    }
    MemoryMediaStream stream;
    stream.open();
    stream.write(data, int64_t(size));
    const std::atomic<bool> running{false};
    XmpScanner scanner;
    for (int64_t total : {int64_t(size), int64_t(-1)}) {
        stream.acquire(1);
        if (scanner.scan(&stream, &running, total, XmpScanner::kFreshScan) == 1)
            ScriptDataWriter(&parser, false).buildOnXMPData(scanner);
        stream.release(1);
    }
    return 0;
}
