// libFuzzer target: the ID3 tags of loaded MP3 data from outside, read as
// the Sound's id3 getter reads them: the size of a leading ID3v2 tag (whole,
// and as its header declares it), its text, URL and comment frames, and the
// trailing ID3v1 tag; then the same data captured as a stream passes it in
// chunks cut where the input's first bytes say, beside the capture of the
// whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/script/Id3StreamCapture.h"
#include "media/audio/script/Id3Tags.h"

namespace {

void readTags(const std::vector<uint8_t>& bytes, size_t limit) {
    const int32_t length = int32_t(bytes.size());
    const int32_t tag = id3::leadingTagSize(bytes.data(), length);
    if (tag > length)
        std::abort();
    // What a stream's capture reads from its first chunk's header.
    const int32_t declared = id3::declaredTagSize(bytes.data(), length);
    if (declared < 0 || (tag > 0 && declared != tag))
        std::abort();
    std::vector<id3::Field> fields;
    id3::readTrailingTag(bytes.data(), length, fields);
    id3::readLeadingTag(bytes.data(), length, fields);
    for (const id3::Field& field : fields) {
        if (field.text.size() > limit * 2)
            std::abort();
    }
}

// Feeds `data` in the chunks `cuts` gives (each 1 to 256 bytes, the last
// chunk the rest), each with the last 128 bytes so far after it, as the
// movie stream does.
void captureStreamed(const std::vector<uint8_t>& data, const uint8_t* cuts, size_t cutCount) {
    id3::StreamCapture streamed;
    size_t fed = 0;
    int leadingArrivals = 0;
    size_t firstChunk = 0;
    for (size_t cut = 0; fed < data.size(); cut++) {
        const size_t wanted = cut < cutCount ? size_t(cuts[cut]) + 1 : data.size() - fed;
        const size_t chunk = std::min(wanted, data.size() - fed);
        if (cut == 0)
            firstChunk = chunk;
        const bool wasComplete = streamed.leadingComplete();
        streamed.take(data.data() + fed, chunk, id3::StreamCapture::kStart);
        fed += chunk;
        if (!wasComplete && streamed.leadingComplete())
            leadingArrivals++;
        if (fed >= id3::StreamCapture::kTrailingBlockBytes)
            streamed.take(data.data() + fed - id3::StreamCapture::kTrailingBlockBytes,
                          id3::StreamCapture::kTrailingBlockBytes, id3::StreamCapture::kEnd);
        // Never more than what came.
        if (streamed.leading().size() > fed || leadingArrivals > 1)
            std::abort();
    }
    const std::vector<uint8_t>& leading = streamed.leading();
    if (streamed.leadingComplete() &&
        id3::declaredTagSize(leading.data(), int32_t(leading.size())) != int32_t(leading.size()))
        std::abort();
    if (!streamed.trailing().empty() && streamed.trailing().size() != id3::StreamCapture::kTrailingBlockBytes)
        std::abort();
    // A file that starts with a tag, streamed with its whole header in the
    // first chunk, gives the capture of the whole file. (Without a tag at
    // the start a later chunk's start may begin one.)
    id3::StreamCapture whole;
    whole.take(data.data(), data.size(), id3::StreamCapture::kWhole);
    if (firstChunk >= 10 && !whole.leading().empty() &&
        (whole.leading() != leading || whole.leadingComplete() != streamed.leadingComplete()))
        std::abort();
    readTags(leading, leading.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // Copied, so that a read past the input is caught at its end.
    const std::vector<uint8_t> bytes(data, data + size);
    readTags(bytes, size);
    // The first byte's low four bits count the cut bytes that follow it;
    // what is left is the stream.
    if (size == 0)
        return 0;
    const size_t cutCount = std::min(size_t(data[0] & 15), size - 1);
    const std::vector<uint8_t> stream(data + 1 + cutCount, data + size);
    captureStreamed(stream, data + 1, cutCount);
    return 0;
}
