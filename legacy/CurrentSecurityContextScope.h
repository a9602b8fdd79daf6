// Makes a security context the running code's for the life of the scope
// (native-data destructors run in their object's context, native accessors
// are installed in their prototype's).
#pragma once

#include "legacy/LegacyHost.h"

class CurrentSecurityContextScope {
public:
    CurrentSecurityContextScope(LegacyHost* host, SecurityContext* context)
        : m_host(host), m_previous(host->runningSecurityContext()) {
        host->setRunningSecurityContext(context);
    }
    ~CurrentSecurityContextScope() { m_host->setRunningSecurityContext(m_previous); }
    CurrentSecurityContextScope(const CurrentSecurityContextScope&) = delete;
    CurrentSecurityContextScope& operator=(const CurrentSecurityContextScope&) = delete;

private:
    LegacyHost* m_host;
    SecurityContext* m_previous;
};
