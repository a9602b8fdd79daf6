// The ID3 tags of MP3 data: the ID3v2 tag at its start (header, the text,
// URL and comment frames of versions 3 and 4, unsynchronised or compressed)
// and the ID3v1 tag in its last 128 bytes. Both are read as (name, UTF-8 text) fields in file order; the
// Sound's id3 getter makes its ID3Info of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace id3 {

struct Field {
    std::string name;  // an ID3v1 property name, or a four-letter frame id
    std::string text;
};

// The whole size of the ID3v2 tag the bytes start with (header, frames and
// footer): 0 when they start with none, -1 while its header or body is not
// all there yet (or fewer than three bytes are).
int32_t leadingTagSize(const uint8_t* bytes, int32_t length);
// The whole size the leading ID3v2 header declares, whether or not the
// rest is there: 0 when fewer than 10 bytes are, or they start with no tag
// (a major version outside 2..4 or an undefined header flag is none).
int32_t declaredTagSize(const uint8_t* bytes, int32_t length);
// The leading tag's major version (its header must be there).
int leadingTagVersion(const uint8_t* bytes);

// Whether the last 128 bytes hold an ID3v1 tag ("TAG").
bool hasTrailingTag(const uint8_t* bytes, int32_t length);
// The ID3v1 fields: songName, artist, album, year, comment, track (only
// when the comment is 28 bytes long) and genre.
void readTrailingTag(const uint8_t* bytes, int32_t length, std::vector<Field>& fields);
// The text frames (ids starting with T), URL frames (W) and COMM frames of
// the leading ID3v2 tag of versions 3 and 4; other frames and versions give
// nothing, nor do encrypted frames or frames with unknown flags. TXXX, WXXX
// and COMM give their value, not their description. A broken compressed
// frame ends the reading.
void readLeadingTag(const uint8_t* bytes, int32_t length, std::vector<Field>& fields);

}  // namespace id3
