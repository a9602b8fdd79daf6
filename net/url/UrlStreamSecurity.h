// UrlStreamSecurity: who asks for a URL load. The requesting content's
// security context, and the kind of access, which decides the checks the
// loader makes of the URL the response comes from. A collector root, so the
// context stays alive while the request does; allocate it with new.
#pragma once

#include <cstdint>

#include "memory/GCRoot.h"

class SecurityContext;

class UrlStreamSecurity : public TXgc::GCRoot {
public:
    enum AccessKind : int32_t {
        // The final URL is checked against the requester's policies.
        kCheckedLoad = 1,
        // The loaded content joins the requester's context; local-file
        // rules; no script-like schemes (the start-up's own loads).
        kRequesterContent = 2,
        // Local-file rules only.
        kLocalRules = 3,
        // Checked like 1, and no script-like schemes.
        kCheckedScriptFreeLoad = 4,
    };

    UrlStreamSecurity(TXgc::GC* gc, SecurityContext* context, AccessKind kind);

    SecurityContext* context() const { return m_context; }
    AccessKind kind() const { return m_kind; }

    bool checksFinalUrl() const { return m_kind == kCheckedLoad || m_kind == kCheckedScriptFreeLoad; }
    bool givesRequesterContext() const { return m_kind == kRequesterContent; }
    bool appliesLocalRules() const { return m_kind == kRequesterContent || m_kind == kLocalRules; }
    bool refusesScriptSchemes() const {
        return m_kind == kRequesterContent || m_kind == kCheckedScriptFreeLoad;
    }

private:
    SecurityContext* m_context;
    AccessKind m_kind;
};
