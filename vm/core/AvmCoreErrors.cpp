// Error message texts: the VM's table, the message of an id, template
// formatting and the makers of the template's arguments.
#include <cstdio>
#include <string>

#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorMessages.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/strings/StringText.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Collects a writer's bytes; they become a string made from UTF-8.
class ByteCollector : public TextOutput {
public:
    void writeCString(const char* text) override { m_bytes.append(text); }
    void writeBytes(const char* bytes, size_t length) override { m_bytes.append(bytes, length); }

    String* toString(AvmCore* core) const {
        return String::createUTF8(core->gc(), core->sharedStrings(), m_bytes.data(), int32_t(m_bytes.size()));
    }

private:
    std::string m_bytes;
};

}  // namespace

String* AvmCore::getErrorMessage(int32_t id) {
    return vmErrorMessage(id, debuggerAttached());
}

String* AvmCore::vmErrorMessage(int32_t id, bool withText) {
    // Room for "Error #", a sign, ten digits and ": ".
    char prefix[24];
    if (withText) {
        int32_t language = messageLanguage();
        // The VM has one language row; a player that asks for another gets
        // that one rather than a text from outside the table.
        if (language < 0 || language >= kVmMessageLanguageCount)
            language = 0;
        if (String* text =
                findMessageText(this, id, kVmMessageIds, kVmMessageTexts[language], kVmMessageCount)) {
            std::snprintf(prefix, sizeof prefix, "Error #%d: ", int(id));
            return String::concatStrings(sharedStrings(), String::createLatin1(gc(), sharedStrings(), prefix),
                                         text);
        }
    }
    std::snprintf(prefix, sizeof prefix, "Error #%d", int(id));
    return String::createLatin1(gc(), sharedStrings(), prefix);
}

int32_t AvmCore::messageLanguage() {
    if (m_messageLanguage < 0)
        m_messageLanguage = 0;
    return m_messageLanguage;
}

String* AvmCore::formatErrorMessage(int32_t id, String* arg1, String* arg2, String* arg3) {
    String* format = getErrorMessage(id);
    const UTF8Text formatText(format);
    ByteCollector collector;
    TextWriter writer(&collector);
    writer.writeFormatted(formatText.c_str(), arg1, arg2, arg3);
    return collector.toString(this);
}

String* AvmCore::errorArgFromValue(TaggedValue value) {
    ByteCollector collector;
    TextWriter writer(&collector);
    writer.writeValue(value);
    return collector.toString(this);
}

String* AvmCore::errorArgFromMultiname(const Multiname* name) {
    if (name == nullptr)
        return emptyString();
    ByteCollector collector;
    TextWriter writer(&collector);
    writer.writeMultiname(name);
    return collector.toString(this);
}

String* AvmCore::errorArgFromMethod(MethodInfo* method) {
    if (method == nullptr)
        return emptyString();
    ByteCollector collector;
    TextWriter writer(&collector);
    method->printName(writer);
    return collector.toString(this);
}

String* AvmCore::errorArgFromCString(const char* utf8) {
    if (utf8 == nullptr)
        return emptyString();
    return String::createUTF8(gc(), sharedStrings(), utf8);
}

String* AvmCore::errorArgFromTraits(Traits* traits) {
    if (traits == nullptr)
        return constant(kStrAsterisk);
    ByteCollector collector;
    TextWriter writer(&collector);
    // The static side of a class is named after its instance type.
    if (traits->posKind() == TraitsPosKind::Class && traits->instanceTraits() != nullptr) {
        writer.writeCString("class ");
        traits = traits->instanceTraits();
    }
    String* uri = traits->ns() != nullptr ? traits->ns()->uri() : nullptr;
    if (uri != nullptr && uri->length() > 0) {
        writer.writeString(uri);
        writer.writeChar('.');
    }
    // A type without a name prints "(null)".
    writer.writeString(traits->name());
    return collector.toString(this);
}

}  // namespace Nerith
