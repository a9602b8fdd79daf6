#include "net/SecurityContext.h"

#include <cstring>

#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"

SecurityContext* SecurityContext::createApplicationContext(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagFinalize) SecurityContext(kApplication);
}

SecurityContext::~SecurityContext() {
    TXgc::systemFree(m_url);
}

void SecurityContext::setUrl(const char* url) {
    TXgc::systemFree(m_url);
    m_url = nullptr;
    if (url == nullptr)
        return;
    const size_t length = strlen(url);
    m_url = static_cast<char*>(TXgc::systemMalloc(length + 1));
    memcpy(m_url, url, length + 1);
}
