// Variable-length unsigned integers (VLU) and options, the integer and
// optional-field forms of RTMFP (RFC 7016): 7-bit groups, most significant
// first, bit 7 set on every byte but the last.
//
// Readers take the end of the bytes as `limit`. A null limit means no bound
// and serves only bytes this engine wrote itself: every reader of outside
// bytes passes the real end.
#pragma once

#include <cstdint>

class P2PBuffer;

// Bytes of the minimal encoding (1..10), written to `out` when given.
int vluWrite(uint64_t value, uint8_t* out);
// Bytes consumed, or 0 (null source, nothing before the limit, a
// continuation past it). Non-minimal encodings are accepted; a value past
// 64 bits is stored as 2^64 − 1. Nothing is stored on failure.
int vluRead(const uint8_t* source, uint64_t* out, const uint8_t* limit);
// As vluRead; values of 2^32 or more are stored as 0xFFFFFFFF.
int vluRead32(const uint8_t* source, uint32_t* out, const uint8_t* limit);
// A VLU announcing how many bytes follow it: its own byte count, or 0 when
// the limit is null or before the source, or the bytes announced are not
// all there.
int vluReadLength(const uint8_t* source, uint32_t* length, const uint8_t* limit);

int vluAppend(uint64_t value, P2PBuffer* buffer);
// Appends VLU length, VLU type and the value bytes (the length counts the
// type and the value). All or nothing: a failed append cuts the buffer back.
int vluAppendOption(uint64_t type, const void* value, uint32_t valueLength, P2PBuffer* buffer);
