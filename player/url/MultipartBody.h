// The multipart test of request bodies: a body sent as "multipart" may
// carry a file upload, which only privileged code may send. Bodies that are
// not multipart, and well-formed multipart bodies of plain form fields,
// pass; malformed delimiters or part headers, nested multipart parts and
// parts with a file name are flagged. Every regular-expression error flags.
#pragma once

#include <cstdint>
#include <string>

// 0 acceptable, 1 flagged.
int32_t checkMultipartBody(const char* contentType, const uint8_t* body, int32_t length);
// The boundary of a multipart Content-Type: 1 found, 0 none, -1 on an error.
int32_t extractBoundary(const char* contentType, std::string* boundary);
// 1 when the delimiters stand alone on their lines, 0 when not, -1 on an
// error. `escaped` is the boundary escaped for patterns.
int32_t checkDelimiters(const uint8_t* body, int32_t length, const std::string& escaped,
                        const std::string& boundary);
// 1 for the headers of a plain form field, 0 otherwise, -1 on an error.
int32_t checkPartHeaders(const uint8_t* part, int32_t length);
// 1 when every CR is followed by LF and every LF preceded by CR, 0 when
// not, -1 on an error.
int32_t hasOnlyCrLf(const uint8_t* bytes, int32_t length);
