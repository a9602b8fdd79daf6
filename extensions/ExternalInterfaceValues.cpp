// ExternalInterface's values as text for the container: the XML value
// format (both directions share it) and JavaScript source for calls into
// the page. Text is built as UTF-8 and made a script string at the end.
#include <string>

#include "extensions/ExternalInterfaceClass.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/dates/DateClass.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsKinds.h"

namespace PlayerScript {

namespace {

// Each occurrence of `from` in `text` becomes `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string escapedXml(std::string text) {
    replaceAll(text, "&", "&amp;");
    replaceAll(text, "<", "&lt;");
    replaceAll(text, ">", "&gt;");
    replaceAll(text, "\"", "&quot;");
    replaceAll(text, "'", "&apos;");
    return text;
}

// Quoted for JavaScript. Backslashes are doubled first, so that the text
// reads back as it was.
std::string quotedJs(std::string text) {
    replaceAll(text, "\\", "\\\\");
    replaceAll(text, "\"", "\\\"");
    replaceAll(text, "\n", "\\n");
    replaceAll(text, "\r", "\\r");
    return "\"" + text + "\"";
}

class ValueWriter {
public:
    explicit ValueWriter(ExternalInterfaceClass* cls)
        : m_cls(cls), m_core(cls->core()), m_toplevel(PlayerToplevel::of(cls)) {}

    std::string text(Nerith::TaggedValue value) {
        return Nerith::UTF8Text(m_core->valueToString(value)).c_str();
    }
    std::string typeOf(Nerith::TaggedValue value) {
        return Nerith::UTF8Text(m_core->typeofString(value)).c_str();
    }
    Nerith::TaggedValue property(Nerith::TaggedValue object, Nerith::String* name) {
        return m_toplevel->getPublicProperty(object, name);
    }
    Nerith::TaggedValue item(Nerith::TaggedValue object, uint32_t index) {
        return property(object, m_core->intToString(int32_t(index)));
    }
    uint32_t lengthOf(Nerith::TaggedValue object) {
        return uint32_t(m_core->valueToNumber(property(object, m_core->internCString("length"))));
    }
    bool marshallExceptions() { return m_cls->marshallExceptions(); }
    bool isBuiltin(Nerith::TaggedValue value, int32_t type) {
        return Nerith::isObjectValue(value) && !Nerith::isNull(value) &&
               Nerith::scriptObjectOf(value)->traits()->builtinType() == type;
    }
    bool isError(Nerith::TaggedValue value) {
        if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
            return false;
        Nerith::ClassClosure* error = m_toplevel->builtinClass(Nerith::kBuiltinClassError);
        return Nerith::scriptObjectOf(value)->traits()->subtypeof(error->instanceTraits());
    }
    bool hasOwnLength(Nerith::TaggedValue value) {
        Nerith::TaggedValue name = Nerith::stringValue(m_core->internCString("length"));
        return m_core->valueToBoolean(
            Nerith::callPublicMethod(m_toplevel, value, "hasOwnProperty", 1, &name));
    }

    // A value that holds itself (or nests too deep) ends in Error 1023,
    // not in a crash.
    std::string toXml(Nerith::TaggedValue value) {
        Nerith::checkXmlStack(m_toplevel);
        const std::string type = typeOf(value);
        if (type == "string")
            return "<string>" + escapedXml(text(value)) + "</string>";
        if (type == "undefined")
            return "<undefined/>";
        if (type == "number")
            return "<number>" + text(value) + "</number>";
        if (Nerith::isNullOrUndefined(value))
            return "<null/>";
        if (type == "boolean")
            return m_core->valueToBoolean(value) ? "<true/>" : "<false/>";
        if (type == "object" && hasOwnLength(value)) {
            std::string out = "<array>";
            const uint32_t length = lengthOf(value);
            for (uint32_t i = 0; i < length; i++)
                out += "<property id=\"" + std::to_string(i) + "\">" + toXml(item(value, i)) + "</property>";
            return out + "</array>";
        }
        if (isBuiltin(value, Nerith::kBuiltinDate))
            return "<date>" +
                   text(m_core->doubleToValue(
                       static_cast<Nerith::DateObject*>(Nerith::scriptObjectOf(value))->timeValue())) +
                   "</date>";
        if (isError(value) && marshallExceptions())
            return "<exception>" + text(value) + "</exception>";
        if (type != "object")
            return "<null/>";
        std::string out = "<object>";
        Nerith::ScriptInstance* object = Nerith::scriptObjectOf(value);
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
            out += "<property id=\"" + escapedXml(text(object->nextName(i))) + "\">" +
                   toXml(object->nextValue(i)) + "</property>";
        return out + "</object>";
    }

    std::string toJs(Nerith::TaggedValue value) {
        Nerith::checkXmlStack(m_toplevel);
        if (isError(value) && marshallExceptions())
            return "throw \"" + text(value) + "\"";
        const std::string type = typeOf(value);
        if (type == "string")
            return quotedJs(text(value));
        if (Nerith::isNull(value))
            return "null";
        if (isBuiltin(value, Nerith::kBuiltinDate))
            return "new Date (" +
                   text(m_core->doubleToValue(
                       static_cast<Nerith::DateObject*>(Nerith::scriptObjectOf(value))->timeValue())) +
                   ")";
        if (type != "object")
            return text(value);
        if (isBuiltin(value, Nerith::kBuiltinArray)) {
            std::string out = "[";
            const uint32_t length = lengthOf(value);
            for (uint32_t i = 0; i < length; i++)
                out += (i != 0 ? "," : "") + toJs(item(value, i));
            return out + "]";
        }
        Nerith::ScriptInstance* names = m_cls->_getPropNames(value);
        std::string out = "({";
        const uint32_t count = lengthOf(names->toValue());
        for (uint32_t i = 0; i < count; i++) {
            const Nerith::TaggedValue name = item(names->toValue(), i);
            out +=
                (i != 0 ? "," : "") + text(name) + ":" + toJs(property(value, m_core->valueToString(name)));
        }
        return out + "})";
    }

private:
    ExternalInterfaceClass* m_cls;
    Nerith::AvmCore* m_core;
    PlayerToplevel* m_toplevel;
};

// "The ExternalInterface is not available in this container..."
constexpr int32_t kErrorNotAvailable = 2067;

Nerith::String* scriptText(Nerith::AvmCore* core, const std::string& text) {
    return core->newStringUTF8(text.c_str(), int32_t(text.size()));
}

}  // namespace

Nerith::String* ExternalInterfaceClass::_toXML(Nerith::TaggedValue value) {
    return scriptText(core(), ValueWriter(this).toXml(value));
}

Nerith::String* ExternalInterfaceClass::_argumentsToXML(Nerith::ScriptInstance* arguments) {
    ValueWriter writer(this);
    std::string out = "<arguments>";
    if (arguments != nullptr) {
        const uint32_t length = writer.lengthOf(arguments->toValue());
        for (uint32_t i = 0; i < length; i++)
            out += writer.toXml(writer.item(arguments->toValue(), i));
    }
    return scriptText(core(), out + "</arguments>");
}

Nerith::String* ExternalInterfaceClass::_escapeXML(Nerith::String* text) {
    return scriptText(core(), escapedXml(text != nullptr ? Nerith::UTF8Text(text).c_str() : "null"));
}

Nerith::String* ExternalInterfaceClass::_toJS(Nerith::TaggedValue value) {
    return scriptText(core(), ValueWriter(this).toJs(value));
}

bool ExternalInterfaceClass::marshallExceptions() {
    return core()->valueToBoolean(PlayerToplevel::of(this)->getPublicProperty(
        toValue(), core()->internCString("marshallExceptions")));
}

void ExternalInterfaceClass::checkAvailable() {
    if (!get_available())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorNotAvailable);
}

}  // namespace PlayerScript
