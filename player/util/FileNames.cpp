#include "player/util/FileNames.h"

#include <cstring>

std::string fileNameOfPath(const std::string& path) {
    const size_t cut = path.find_last_of("/:");
    return cut == std::string::npos ? std::string() : path.substr(cut + 1);
}

bool isValidFileName(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr("/\\:*?\"<>%|", c) != nullptr)
            return false;
    }
    return true;
}
