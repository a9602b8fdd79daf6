#include "player/runtime/Deleteable.h"

#include <vector>

namespace runtime {

namespace {

// Made on first use; only the main thread registers and deletes.
std::vector<Deleteable*>* g_shutdownList = nullptr;

}  // namespace

Deleteable::Deleteable() {
    if (g_shutdownList == nullptr)
        g_shutdownList = new std::vector<Deleteable*>();
    g_shutdownList->push_back(this);
}

void Deleteable::deleteAll() {
    std::vector<Deleteable*>* list = g_shutdownList;
    g_shutdownList = nullptr;
    if (list == nullptr)
        return;
    for (Deleteable* object : *list)
        delete object;
    delete list;
}

int Deleteable::registeredCount() {
    return g_shutdownList != nullptr ? int(g_shutdownList->size()) : 0;
}

}  // namespace runtime
