// ExternalInterfaceHost: the player's side of the scripting container that
// may embed it (a host page): evaluations, call-outs and the callbacks the
// container may call in. The player installs no container: then it is never
// available, has no id, and every evaluation answers none once the access
// check has passed. The callback registry still keeps its rules, since
// content observes them (a name registered again is replaced or refused).
// A container installed on the host (tests install one) evaluates the
// page's JavaScript, answers requests and calls the callbacks in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "vm/values/TaggedValue.h"

class CorePlayer;
class SecurityContext;
class ExternalInterfaceHost;

namespace Nerith {
class ScriptInstance;
}
namespace PlayerScript {
class PlayerToplevel;
}

// One callback the container may call, by name. A collector root while it
// lives: it keeps its registrant's context and a counted reference to its
// closure, both released when the record is deleted.
class ExternalInterfaceCallbackRecord : public TXgc::GCRoot {
public:
    ExternalInterfaceCallbackRecord(ExternalInterfaceHost* host, const char* name, SecurityContext* context,
                                    Nerith::ScriptInstance* closure);
    ~ExternalInterfaceCallbackRecord() override;

    // The container called the function: its request text (or null) and
    // arguments value; the answer text, or none.
    virtual std::optional<std::string> invoke(const char* request, Nerith::TaggedValue arguments) = 0;
    // 0 for the host's own records; kinds made elsewhere answer their own.
    virtual int32_t kind() const { return 0; }

    ExternalInterfaceHost* host() const { return m_host; }
    const std::string& name() const { return m_name; }
    SecurityContext* context() const { return m_context; }
    Nerith::ScriptInstance* closure() const { return m_closure; }

private:
    ExternalInterfaceHost* m_host;
    std::string m_name;
    SecurityContext* m_context;
    Nerith::ScriptInstance* m_closure;
};

// A scripting container around the player (a host page).
class ExternalInterfaceContainer {
public:
    virtual ~ExternalInterfaceContainer() = default;
    // The container's id of the player, or null.
    virtual const char* objectID() const { return nullptr; }
    virtual bool activeX() const { return false; }
    // The page evaluates the JavaScript text: its answer, or none.
    virtual std::optional<std::string> evaluate(const std::string& script) = 0;
    // An XML request ("<invoke ...>"): the answer, or none.
    virtual std::optional<std::string> callOut(const std::string& request) = 0;
    // Content registered a callback of the name.
    virtual void callbackAdded(const std::string& name) { (void)name; }
};

class ExternalInterfaceHost {
public:
    // Lets an evaluation go on (true) or refuses it: false, or the
    // caller's script error raised.
    class AccessCheck {
    public:
        virtual bool check(CorePlayer* player, SecurityContext* caller) = 0;

    protected:
        ~AccessCheck() = default;
    };

    explicit ExternalInterfaceHost(CorePlayer* player);
    // Deletes every registered record.
    ~ExternalInterfaceHost();
    ExternalInterfaceHost(const ExternalInterfaceHost&) = delete;
    ExternalInterfaceHost& operator=(const ExternalInterfaceHost&) = delete;

    // The container, or null (the player installs none); not owned.
    void setContainer(ExternalInterfaceContainer* container) { m_container = container; }
    bool available() const { return m_container != nullptr; }
    const char* objectID() const { return m_container != nullptr ? m_container->objectID() : nullptr; }
    bool activeX() const { return m_container != nullptr && m_container->activeX(); }

    // Evaluates the support functions once per player.
    void initJS(SecurityContext* caller, AccessCheck& check);
    bool isInitialised() const { return m_initialised; }
    // Null or empty text gives none without a check; else the check runs
    // (it may raise) and the container, if any, answers.
    std::optional<std::string> evalJS(SecurityContext* caller, const char* utf8, AccessCheck& check);
    // The same with the plain access test: a refused call answers none.
    std::optional<std::string> callOut(SecurityContext* caller, const char* utf8);
    // May the caller script the host page; never raises.
    bool plainAccessCheck(SecurityContext* caller);
    // That test as an evaluation's check (the legacy natives').
    class PlainAccessCheck final : public AccessCheck {
    public:
        bool check(CorePlayer* player, SecurityContext* caller) override;
    };

    // Takes the record. A name registered again is replaced when the new
    // registrant may access the old one's context (the old record is
    // retired, not deleted: it may be the one being invoked); otherwise the
    // new record is deleted and SecurityError 2059 raised through
    // `toplevel`.
    void addCallback(PlayerScript::PlayerToplevel* toplevel, ExternalInterfaceCallbackRecord* record);
    ExternalInterfaceCallbackRecord* findCallback(const char* name) const;
    size_t callbackCount() const { return m_callbacks.size(); }
    size_t retiredCount() const { return m_retired.size(); }

    // The container calls the callback of the name with an XML request
    // ("<invoke ...>", arguments null) or with the arguments value directly
    // (request null): the answer text, or none when no callback has the
    // name or it answered null. A script error the callback raises goes on
    // to the caller.
    std::optional<std::string> callIn(const char* name, const char* request, Nerith::TaggedValue arguments);

private:
    CorePlayer* m_player;
    ExternalInterfaceContainer* m_container = nullptr;
    bool m_initialised = false;
    // Records are roots outside the collected heap: their addresses may
    // live in a standard container.
    std::vector<ExternalInterfaceCallbackRecord*> m_callbacks;
    // Replaced records, kept until the host goes.
    std::vector<ExternalInterfaceCallbackRecord*> m_retired;
};
