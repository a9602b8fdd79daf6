// The two file-name routines that file references, file downloads and the
// database layer share: the name part of a path, and whether a text may be
// used as a file name.
#pragma once

#include <string>

// What follows the last "/" or ":" of the path; empty when it holds neither.
std::string fileNameOfPath(const std::string& path);
// False when a character is a control character (below 32) or one of
// / \ : * ? " < > % |. Bytes of UTF-8 sequences are never either.
bool isValidFileName(const std::string& name);
