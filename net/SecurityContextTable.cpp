#include "net/SecurityContextTable.h"

#include "net/SecurityContext.h"

SecurityContext* SecurityContextTable::getApplicationContext(TXgc::GC* gc) {
    if (m_applicationContext == nullptr)
        m_applicationContext = SecurityContext::createApplicationContext(gc);
    return m_applicationContext;
}

void SecurityContextTable::reset() {
    m_applicationContext = nullptr;
}
