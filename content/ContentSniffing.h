// What loaded bytes are, told from their first bytes: a SWF (or text that
// starts "<?", which the SWF road then refuses), an image, or an MP3 a
// sound load asked for. Images are recognised only for content of SWF 8
// and later. A pure function of the bytes, so a chunk that is too short to
// tell is asked again once more bytes are buffered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace contentsniffing {

// Content kinds (bit values, as the content keeps them).
constexpr int32_t kKindUnknown = 0;
constexpr int32_t kKindSwf = 1;
constexpr int32_t kKindJpeg = 2;
constexpr int32_t kKindMp3 = 4;
constexpr int32_t kKindStreamedMp3 = 8;
constexpr int32_t kKindPng = 16;
constexpr int32_t kKindGif = 32;
constexpr int32_t kKindJpegXr = 64;
constexpr int32_t kKindKxt = 256;

// Load flags of sound loads: streamed, and loaded whole.
constexpr uint32_t kLoadStreamedSound = 0x800;
constexpr uint32_t kLoadSound = 0x1000;

// "FWS", "CWS" or "ZWS" in any letter case (a zero byte ends the test).
bool passesSwfSignature(const uint8_t* bytes, size_t length);
// The bytes start with the ASCII prefix in any letter case.
bool startsWithNoCase(const uint8_t* bytes, size_t length, const char* prefix);

// The kind of buffered non-SWF bytes (the SWF and "<?" tests are the
// caller's): JPEG, then for content of version 8 and later PNG, GIF,
// JPEG XR and KXT, then for sound loads the MP3 scan. kKindUnknown when
// nothing matches yet.
int32_t sniffBufferedKind(const uint8_t* bytes, size_t length, int32_t contentVersion, uint32_t loadFlags);

// The offset of the first MP3 frame header whose frame is exactly the rest
// of the bytes or is followed, with 4 bytes to spare, by a second valid
// header; -1 when there is none.
int64_t findMp3Start(const uint8_t* bytes, size_t length);

// The image type a kind is wrapped as (0 MP3, 1 JPEG, 2 PNG, 3 GIF,
// 4 JPEG XR, 5 KXT), or -1 for a kind that is not wrapped whole.
int32_t wrappedImageType(int32_t kind);

}  // namespace contentsniffing
