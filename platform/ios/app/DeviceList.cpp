#include "platform/ios/app/DeviceList.h"

#include <algorithm>

bool deviceListNamesMachine(std::string_view list, std::string_view machine) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t space = std::min(list.find(' ', start), list.size());
        const std::string_view piece = list.substr(start, space - start);
        start = space + 1;
        if (piece.empty())
            continue;
        const bool matches = piece.find(',') != std::string_view::npos
                                 ? piece == machine
                                 : machine.substr(0, piece.size()) == piece;
        if (matches)
            return true;
    }
    return false;
}
