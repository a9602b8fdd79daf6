// SecurityContext: the security record of a content, which decides what its
// code may reach. For now the player knows one context, the application's
// own (sandbox type 5), with the URL of its content: the domains and sandbox
// records of loaded contents come with networking.
#pragma once

#include <cstdint>

#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

class SecurityContext : public TXgc::GCObject {
public:
    enum SandboxType : int32_t {
        kRemote = 0,
        kLocalWithFile = 1,
        kLocalWithNetwork = 2,
        kLocalTrusted = 3,
        kRuntime = 4,
        kApplication = 5,
    };

    // The application's context.
    static SecurityContext* createApplicationContext(TXgc::GC* gc);

    ~SecurityContext() override;

    SandboxType getSandboxType() const { return m_sandboxType; }
    bool isApplicationContext() const { return m_sandboxType == kApplication; }
    // The URL of the content the context belongs to ("" until the content
    // loader sets it).
    const char* getUrl() const { return m_url != nullptr ? m_url : ""; }
    void setUrl(const char* url);

private:
    explicit SecurityContext(SandboxType sandboxType) : m_sandboxType(sandboxType) {}

    SandboxType m_sandboxType;
    // systemMalloc; freed by the finalizer.
    char* m_url = nullptr;
};
