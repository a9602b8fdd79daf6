// ContentWarnings: what a player noticed about its content and played on
// past (a bitmap that does not decode, a fill naming no bitmap), each said
// once and kept until the embedder takes it to tell the user. Content
// whose data is invalid stops instead, through the content-error flag.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "memory/VMPI.h"

class ContentWarnings {
public:
    struct Warning {
        std::string url;
        std::string text;
    };

    // Adds the warning about the content at the URL unless it was added
    // before. Any thread (decodes run on workers too).
    void add(const char* url, std::string text);
    // The warnings added since the last take, oldest first.
    std::vector<Warning> take();

private:
    vmpi_spin_lock_t m_lock;
    std::vector<Warning> m_pending;
    std::set<std::pair<std::string, std::string>> m_said;
};
