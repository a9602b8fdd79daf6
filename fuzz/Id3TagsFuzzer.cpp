// libFuzzer target: the ID3 tags of loaded MP3 data from outside, read as
// the Sound's id3 getter reads them: the size of a leading ID3v2 tag (whole,
// and as its header declares it), its text, URL and comment frames, and the
// trailing ID3v1 tag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/script/Id3Tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // Copied, so that a read past the input is caught at its end.
    const std::vector<uint8_t> bytes(data, data + size);
    const int32_t length = int32_t(size);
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
        if (field.text.size() > size * 2)
            std::abort();
    }
    return 0;
}
