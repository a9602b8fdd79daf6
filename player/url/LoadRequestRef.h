// LoadRequestRef: what travels with a load from its request to the loader
// that delivers it: the security context the loaded content answers to,
// whether it loads variables or content, and, for a movie-clip loader's
// load, the object whose listeners hear of the load. A collector root, so
// the context and the listener stay alive while the load waits.
#pragma once

#include <cstdint>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"

class CorePlayer;
class ScriptObject;
class SecurityContext;

class LoadRequestRef : public TXgc::GCRoot {
public:
    enum Kind : int32_t {
        kVariables = 1,
        kContent = 2,
    };

    LoadRequestRef(CorePlayer* player, SecurityContext* context, Kind kind);
    ~LoadRequestRef() override = default;
    LoadRequestRef(const LoadRequestRef&) = delete;
    LoadRequestRef& operator=(const LoadRequestRef&) = delete;

    SecurityContext* context() const { return m_context; }
    Kind kind() const { return m_kind; }
    // The listener object of a movie-clip loader's load; null for others.
    ScriptObject* listener() const { return m_listener.value(); }
    void setListener(ScriptObject* object) { m_listener = object; }

private:
    SecurityContext* m_context;
    Kind m_kind;
    TXgc::RCMember<ScriptObject> m_listener;
};
