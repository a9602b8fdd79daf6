#include "text/engine/font/TableStream.h"

#include "text/engine/font/FontSource.h"

namespace {

enum StreamSite : uint32_t { kStreamAlloc = 1, kStreamRead, kStreamLock, kStreamBufferLength, kStreamBufferAlloc };

bool loadTableData(TableStream* stream, FontError* err) {
    if (stream->data)
        return true;
    if (*err || !stream->source)
        return false;
    uint32_t length = 0;
    const uint8_t* data =
        stream->source->getTableData(err, stream->source, stream->fontIndex, stream->tag, &length);
    if (!data || *err)
        return false;
    stream->data = data;
    stream->tableLength = length;
    return true;
}

// The bytes at [offset, offset + size) of the table, or null with kind 6.
const uint8_t* readable(TableStream* stream, FontError* err, uint32_t offset, uint32_t size) {
    if (loadTableData(stream, err) && uint64_t(offset) + size <= uint64_t(stream->tableLength))
        return stream->data + offset;
    setStatus(err, kFontKindReadPastEnd, kFontModuleStream, kStreamRead);
    return nullptr;
}

uint32_t readU8(TableStream* stream, FontError* err, uint32_t offset) {
    const uint8_t* p = readable(stream, err, offset, 1);
    return p ? p[0] : 0;
}
int32_t readS8(TableStream* stream, FontError* err, uint32_t offset) {
    return int8_t(uint8_t(readU8(stream, err, offset)));
}
uint32_t readU16(TableStream* stream, FontError* err, uint32_t offset) {
    const uint8_t* p = readable(stream, err, offset, 2);
    return p ? (uint32_t(p[0]) << 8) | p[1] : 0;
}
int32_t readS16(TableStream* stream, FontError* err, uint32_t offset) {
    return int16_t(uint16_t(readU16(stream, err, offset)));
}
uint32_t readU24(TableStream* stream, FontError* err, uint32_t offset) {
    const uint8_t* p = readable(stream, err, offset, 3);
    return p ? (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2] : 0;
}
uint32_t readU32(TableStream* stream, FontError* err, uint32_t offset) {
    const uint8_t* p = readable(stream, err, offset, 4);
    return p ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3] : 0;
}
int32_t readS32(TableStream* stream, FontError* err, uint32_t offset) {
    return int32_t(readU32(stream, err, offset));
}

void unlockRange(TableStream* stream, TableRange* range) {
    stream->lockCount--;
    range->lockToken = 0;
}

int32_t lockRange(TableStream* stream, FontError* err, TableRange* range) {
    if (range->lockToken)
        unlockRange(stream, range);
    range->pointer = nullptr;
    if (!loadTableData(stream, err)) {
        range->length = 0;
        return 0;
    }
    // A granted length is an int32: a longer table is granted up to 2 GiB.
    const int64_t tableLength = stream->tableLength < INT32_MAX ? stream->tableLength : INT32_MAX;
    if (range->length == -1)
        range->length = int32_t(tableLength);
    if (int64_t(range->offset) > tableLength) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleStream, kStreamLock);
        range->length = 0;
    } else if (int64_t(range->length) > tableLength - range->offset || range->length < 0) {
        range->length = int32_t(tableLength - range->offset);
    }
    if (range->length == 0)
        return 0;
    range->pointer = stream->data + range->offset;
    range->lockToken = 1;
    stream->lockCount++;
    return range->lockToken;
}

TableStream* resetStream(TableStream* stream) {
    stream->data = nullptr;
    return stream;
}

uint32_t streamLength(TableStream* stream) {
    if (stream->tableLength == -1 && stream->source) {
        FontError privateErr = 0;
        stream->tableLength =
            stream->source->tableLength(&privateErr, stream->source, stream->fontIndex, stream->tag);
    }
    return stream->tableLength < 0 ? 0 : uint32_t(stream->tableLength);
}

void destroyStream(TableStream* stream) { stream->allocator->free(stream->allocator, stream); }

TableStream* newStream(FontAllocator* allocator, FontError* err, uint32_t site) {
    TableStream* stream = fontAllocZeroed<TableStream>(allocator, err, kFontModuleStream, site);
    if (!stream)
        return nullptr;
    stream->destroy = destroyStream;
    stream->readU8 = readU8;
    stream->readS8 = readS8;
    stream->readU16 = readU16;
    stream->readS16 = readS16;
    stream->readU24 = readU24;
    stream->readU32 = readU32;
    stream->readS32 = readS32;
    stream->lockRange = lockRange;
    stream->unlockRange = unlockRange;
    stream->reset = resetStream;
    stream->length = streamLength;
    stream->allocator = allocator;
    stream->tableLength = -1;
    return stream;
}

}  // namespace

TableStream* openSourceTable(FontAllocator* allocator, FontError* err, FontSource* source, int32_t fontIndex,
                             uint32_t tag) {
    if (*err)
        return nullptr;
    TableStream* stream = newStream(allocator, err, kStreamAlloc);
    if (!stream)
        return nullptr;
    stream->source = source;
    stream->fontIndex = fontIndex;
    stream->tag = tag;
    if (source->hasTable(err, source, fontIndex, tag))
        return stream;
    destroyStream(stream);
    return nullptr;
}

TableStream* createBufferStream(FontAllocator* allocator, FontError* err, const uint8_t* pointer, int32_t length,
                                int32_t) {
    if (*err)
        return nullptr;
    if (length < 0) {
        setStatus(err, kFontKindBadArgument, kFontModuleStream, kStreamBufferLength);
        return nullptr;
    }
    TableStream* stream = newStream(allocator, err, kStreamBufferAlloc);
    if (!stream)
        return nullptr;
    stream->data = pointer;
    stream->tableLength = length;
    stream->reset = nullptr;
    return stream;
}
