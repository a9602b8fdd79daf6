// ExternalInterfaceClass: the class object of zarvo.external.ExternalInterface
// and the static natives its script side calls: the container queries, the
// evaluations with their access check, the callback registry and the names
// of an object's properties that a request carries. The player's
// ExternalInterfaceHost does the work; on this platform every container
// query answers "not available" and every evaluation null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "extensions/ExternalInterfaceHost.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}

namespace PlayerScript {

// Lets the call go on when the player allows the caller to script the host
// page; else SecurityError 2060 naming the caller's URL and the page's
// ("<unknown>" when the player has none).
class ExternalInterfaceAccessCheck final : public ExternalInterfaceHost::AccessCheck {
public:
    explicit ExternalInterfaceAccessCheck(PlayerToplevel* toplevel) : m_toplevel(toplevel) {}
    bool check(CorePlayer* player, SecurityContext* caller) override;

private:
    PlayerToplevel* m_toplevel;
};

// A callback registered by script: invoking it calls the closure with the
// request and the arguments and answers the closure's result as text.
class ExternalInterfaceCallback final : public ExternalInterfaceCallbackRecord {
public:
    ExternalInterfaceCallback(ExternalInterfaceHost* host, const char* name, SecurityContext* context,
                              Nerith::ScriptInstance* closure, bool keep)
        : ExternalInterfaceCallbackRecord(host, name, context, closure), m_keep(keep) {}

    std::optional<std::string> invoke(const char* request, Nerith::TaggedValue arguments) override;
    int32_t kind() const override { return 1; }
    bool keep() const { return m_keep; }

private:
    bool m_keep;
};

class ExternalInterfaceClass final : public Nerith::ClassClosure {
public:
    explicit ExternalInterfaceClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // marshallExceptions lives in the slot area after the class's fields.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    bool get_available();
    // The container's answer (none: false).
    bool get_activeX();
    Nerith::String* get_objectID();
    void _initJS();
    Nerith::ScriptInstance* _getPropNames(Nerith::TaggedValue object);
    // TypeError 2007 naming "name" for a null name; SecurityError 2059 when
    // the name belongs to content the caller may not access.
    void _addCallback(Nerith::String* functionName, Nerith::ScriptInstance* closure, bool keep);
    // TypeError 2007 naming "expression"; SecurityError 2060 when refused.
    Nerith::String* _evalJS(Nerith::String* expression);
    // TypeError 2007 naming "request"; a refused call answers null.
    Nerith::String* _callOut(Nerith::String* request);

    // ---- Values as the container reads them (ExternalInterfaceValues.cpp) ----
    // The XML value format: one element per value.
    Nerith::String* _toXML(Nerith::TaggedValue value);
    // "<arguments>" and each item's element.
    Nerith::String* _argumentsToXML(Nerith::ScriptInstance* arguments);
    // "&", "<", ">", the double quote and the apostrophe as entities.
    Nerith::String* _escapeXML(Nerith::String* text);
    // JavaScript source of a value; backslashes are doubled in strings.
    Nerith::String* _toJS(Nerith::TaggedValue value);

    // ---- Requests and answers (ExternalInterfaceRequests.cpp) ----
    // A request from the container: closure(args...) for args, else
    // closure with the arguments the XML request carries; a thrown error
    // is the result when marshallExceptions is set, else it goes on. The
    // result as JavaScript for args or a "javascript" request, else as
    // XML. A null closure raises TypeError 1009.
    Nerith::String* _callIn(Nerith::ScriptInstance* closure, Nerith::String* request, Nerith::ScriptInstance* args);
    // An element of the value format (or a list of one) read back: by its
    // name, "exception" thrown as an Error when marshallExceptions is set;
    // unknown names undefined.
    Nerith::TaggedValue _toAS(Nerith::TaggedValue element);
    // Each child element's value, in order.
    Nerith::ScriptInstance* _argumentsToAS(Nerith::TaggedValue list);

    // ---- The public calls ----
    // Error 2067 without a container.
    void checkAvailable();
    // call(functionName, ...args) once available: the page evaluates a
    // call of the function (an ActiveX container sets its return value),
    // else the container answers the XML request; the answer parsed as XML
    // and read back, null when there is none.
    Nerith::TaggedValue callContainer(Nerith::String* functionName, const Nerith::TaggedValue* args,
                                      uint32_t count);
    bool marshallExceptions();

private:
    ExternalInterfaceHost* host();
    Nerith::String* stringOfAnswer(const std::optional<std::string>& answer);
};

inline const uint32_t ExternalInterfaceClass::kScriptSlotOffset = sizeof(ExternalInterfaceClass);

}  // namespace PlayerScript
