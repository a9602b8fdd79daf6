#include "net/url/UrlStreamSecurity.h"

UrlStreamSecurity::UrlStreamSecurity(TXgc::GC* gc, SecurityContext* context, AccessKind kind)
    : GCRoot(gc), m_context(context), m_kind(kind) {}
