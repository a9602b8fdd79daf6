// ExternalInterface's traffic with a container: requests the container
// sends in to the callbacks (an XML request or the arguments themselves),
// the values of the XML value format read back through the XML class (so a
// malformed text raises the XML parser's error), and `call`'s way out (the
// page's evaluation of a JavaScript call, else an XML request).
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "extensions/ExternalInterfaceClass.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace EiClasses = PlayerLibraryAbc;

std::string eiText(Nerith::AvmCore* core, Nerith::TaggedValue value) {
    const Nerith::UTF8Text text(core->valueToString(value));
    return std::string(text.c_str(), size_t(text.length()));
}

// XML.ignoreWhitespace set for one parse and given back afterwards, also
// when the parse raises (a failed request must not change how the
// content's own XML parses).
class IgnoreWhitespaceScope {
public:
    IgnoreWhitespaceScope(Nerith::XMLClass* xml, bool ignore) : m_xml(xml), m_saved(xml->get_ignoreWhitespace()) {
        xml->set_ignoreWhitespace(ignore);
    }
    ~IgnoreWhitespaceScope() { m_xml->set_ignoreWhitespace(m_saved); }
    IgnoreWhitespaceScope(const IgnoreWhitespaceScope&) = delete;
    IgnoreWhitespaceScope& operator=(const IgnoreWhitespaceScope&) = delete;

private:
    Nerith::XMLClass* m_xml;
    bool m_saved;
};

// Reads elements of the value format back into values, through the XML
// methods a script would call (their errors are the script's).
class ValueReader {
public:
    explicit ValueReader(ExternalInterfaceClass* cls)
        : m_cls(cls), m_core(cls->core()), m_toplevel(PlayerToplevel::of(cls)) {}

    // Nesting too deep ends in Error 1023.
    Nerith::TaggedValue toAs(Nerith::TaggedValue element) {
        Nerith::checkXmlStack(m_toplevel);
        const std::string name = eiText(m_core, call(element, "name"));
        const Nerith::TaggedValue children = call(element, "children");
        if (name == "number")
            return m_core->doubleToValue(m_core->valueToNumber(children));
        if (name == "string")
            return Nerith::stringValue(m_core->valueToString(children));
        if (name == "false")
            return Nerith::kFalseValue;
        if (name == "true")
            return Nerith::kTrueValue;
        if (name == "null")
            return Nerith::kNullObjectValue;
        if (name == "date") {
            Nerith::ClassClosure* date = m_toplevel->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId);
            Nerith::TaggedValue argv[2] = {date->toValue(), m_core->doubleToValue(m_core->valueToNumber(children))};
            return date->construct(1, argv);
        }
        if (name == "object") {
            Nerith::TaggedValue argv[1] = {Nerith::kUndefinedValue};
            const Nerith::TaggedValue object = m_toplevel->objectClass()->construct(0, argv);
            forEachElement(call(element, "elements", Nerith::stringValue(m_core->internCString("property"))),
                           [&](Nerith::TaggedValue property) {
                               m_toplevel->setPublicProperty(object, idOf(property),
                                                             toAs(call(property, "children")));
                           });
            return object;
        }
        if (name == "array") {
            Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(m_toplevel)->newArray();
            forEachElement(call(element, "elements"), [&](Nerith::TaggedValue item) {
                m_toplevel->setPublicProperty(array->toValue(), idOf(item), toAs(call(item, "children")));
            });
            return array->toValue();
        }
        if (name == "class")
            return m_toplevel->getDefinitionByName(m_core->valueToString(children));
        if (name == "exception" && m_cls->marshallExceptions()) {
            Nerith::ClassClosure* error = m_toplevel->builtinClass(Nerith::kBuiltinClassError);
            Nerith::TaggedValue argv[3] = {error->toValue(), Nerith::stringValue(m_core->valueToString(children)),
                                           m_core->intToValue(0)};
            m_core->throwValue(error->construct(2, argv));
        }
        return Nerith::kUndefinedValue;
    }

    Nerith::ArrayObject* argumentsToAs(Nerith::TaggedValue list) {
        Nerith::ArrayObject* values = Nerith::ArrayClass::ofToplevel(m_toplevel)->newArray();
        forEachElement(call(list, "elements"), [&](Nerith::TaggedValue item) {
            const Nerith::TaggedValue value = toAs(item);
            values->push(&value, 1);
        });
        return values;
    }

private:
    Nerith::TaggedValue call(Nerith::TaggedValue receiver, const char* method) {
        return Nerith::callPublicMethod(m_toplevel, receiver, method, 0, nullptr);
    }
    Nerith::TaggedValue call(Nerith::TaggedValue receiver, const char* method, Nerith::TaggedValue argument) {
        return Nerith::callPublicMethod(m_toplevel, receiver, method, 1, &argument);
    }
    Nerith::String* idOf(Nerith::TaggedValue element) {
        return m_core->valueToString(call(element, "attribute", Nerith::stringValue(m_core->internCString("id"))));
    }
    // Each item of an XML list, in order.
    template <class Visit>
    void forEachElement(Nerith::TaggedValue list, Visit&& visit) {
        const int32_t count = m_core->valueToInt32(call(list, "length"));
        for (int32_t i = 0; i < count; i++)
            visit(m_toplevel->getPublicProperty(list, m_core->intToString(i)));
    }

    ExternalInterfaceClass* m_cls;
    Nerith::AvmCore* m_core;
    PlayerToplevel* m_toplevel;
};

}  // namespace

Nerith::TaggedValue ExternalInterfaceClass::_toAS(Nerith::TaggedValue element) {
    return ValueReader(this).toAs(element);
}

Nerith::ScriptInstance* ExternalInterfaceClass::_argumentsToAS(Nerith::TaggedValue list) {
    return ValueReader(this).argumentsToAs(list);
}

Nerith::String* ExternalInterfaceClass::_callIn(Nerith::ScriptInstance* closure, Nerith::String* request,
                                               Nerith::ScriptInstance* args) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::AvmCore* vm = core();
    if (closure == nullptr)
        toplevel->throwTypeError(Nerith::kErrorNullObjectReference);
    bool asJavaScript = true;
    Nerith::ScriptInstance* values = args;
    if (values == nullptr) {
        Nerith::XMLClass* xml = Nerith::XMLClass::ofToplevel(toplevel);
        Nerith::TaggedValue parsed;
        {
            IgnoreWhitespaceScope whitespace(xml, false);
            Nerith::TaggedValue argv[2] = {
                xml->toValue(), request != nullptr ? Nerith::stringValue(request) : Nerith::kNullObjectValue};
            parsed = xml->call(1, argv);
        }
        values = _argumentsToAS(toplevel->getPublicProperty(parsed, vm->internCString("arguments")));
        const Nerith::TaggedValue attribute = Nerith::stringValue(vm->internCString("returntype"));
        const Nerith::TaggedValue returnType = Nerith::callPublicMethod(toplevel, parsed, "attribute", 1, &attribute);
        asJavaScript = eiText(vm, returnType) == "javascript";
    }
    // closure.apply(null, values)
    std::vector<Nerith::TaggedValue> argv{Nerith::kNullObjectValue};
    const uint32_t count = values->getLengthValue();
    for (uint32_t i = 0; i < count; i++)
        argv.push_back(values->getIndexedProperty(i));
    const Nerith::TaggedValue result = Nerith::tryCatch(
        vm, 0, [&] { return closure->call(count, argv.data()); },
        [&](Nerith::Exception* exception) {
            if (!marshallExceptions())
                vm->throwException(exception);
            return exception->value();
        });
    return asJavaScript ? _toJS(result) : _toXML(result);
}

Nerith::TaggedValue ExternalInterfaceClass::callContainer(Nerith::String* functionName,
                                                          const Nerith::TaggedValue* args, uint32_t count) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::AvmCore* vm = core();
    _initJS();
    const char* id = get_activeX() ? host()->objectID() : nullptr;
    const std::string oid = id != nullptr ? id : "";
    const bool ax = !oid.empty();
    const std::string name = Nerith::UTF8Text(vm->valueToString(
                                                  functionName != nullptr ? Nerith::stringValue(functionName)
                                                                          : Nerith::kNullObjectValue))
                                 .c_str();
    const bool marshall = marshallExceptions();
    std::string script = "try { ";
    if (ax)
        script += "document.getElementById(\"" + oid + "\").SetReturnValue(";
    script += "__zarvo__toXML(" + name + "(";
    for (uint32_t i = 0; i < count; i++)
        script += (i != 0 ? "," : "") + std::string(Nerith::UTF8Text(_toJS(args[i])).c_str());
    script += ")) ";
    if (ax)
        script += ")";
    script += "; } catch (e) { ";
    const std::string caught = marshall ? "\"<exception>\" + e + \"</exception>\"" : "\"<undefined/>\"";
    if (ax)
        script += "document.getElementById(\"" + oid + "\").SetReturnValue(" + caught + ");";
    else
        script += caught + ";";
    script += " }";
    Nerith::String* answer = _evalJS(vm->newStringUTF8(script.c_str(), int32_t(script.size())));
    if (answer == nullptr) {
        Nerith::ArrayObject* list = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(count);
        if (count > 0)
            list->push(args, count);
        const std::string request = "<invoke name=\"" + name + "\" returntype=\"xml\">" +
                                    Nerith::UTF8Text(_argumentsToXML(list)).c_str() + "</invoke>";
        answer = _callOut(vm->newStringUTF8(request.c_str(), int32_t(request.size())));
    }
    if (answer == nullptr)
        return Nerith::kNullObjectValue;
    // Players of version 10 and later keep the answer's whitespace.
    Nerith::ClassClosure* capabilities = toplevel->playerClass(EiClasses::Capabilities::kClassId);
    const std::string version =
        eiText(vm, toplevel->getPublicProperty(capabilities->toValue(), vm->internCString("version")));
    std::vector<std::string> fields(1);
    for (char c : version) {
        if (c == ' ' || c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    Nerith::XMLClass* xml = Nerith::XMLClass::ofToplevel(toplevel);
    const bool keepWhitespace =
        fields.size() > 1 && vm->valueToNumber(Nerith::stringValue(vm->newStringUTF8(fields[1].c_str()))) > 9;
    Nerith::TaggedValue parsed;
    {
        IgnoreWhitespaceScope whitespace(xml, keepWhitespace ? false : xml->get_ignoreWhitespace());
        Nerith::TaggedValue argv[2] = {xml->toValue(), Nerith::stringValue(answer)};
        parsed = xml->call(1, argv);
    }
    return _toAS(parsed);
}

}  // namespace PlayerScript
