// The debugging forms of names, as verbose output, error messages and the
// type describer write them.
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

void writeNamePart(TextWriter& writer, const Multiname& name) {
    if (name.isRtname())
        writer.writeCString("[]");
    else if (name.name() != nullptr)
        writer.writeString(name.name());
    else
        writer.writeChar('*');
}

}  // namespace

void Multiname::format(TextWriter& writer, FormatMode mode) const {
    if (isAnyNamespace() || isRtns()) {
        if (isAttr())
            writer.writeChar('@');
        writer.writeCString(isRtns() ? "[]::" : "*::");
        writeNamePart(writer, *this);
        return;
    }
    if (namespaceCount() == 1) {
        const Namespace* ns = firstNamespace();
        if (!ns->isPublic()) {
            ns->print(writer);
            writer.writeCString("::");
        }
        if (isAttr())
            writer.writeChar('@');
        writeNamePart(writer, *this);
        return;
    }
    if (mode == kFormatFull) {
        if (isAttr())
            writer.writeChar('@');
        writer.writeChar('{');
    }
    if (mode != kFormatNameOnly && namespaceSet() != nullptr)
        namespaceSet()->printMembers(writer);
    if (mode == kFormatFull)
        writer.writeCString("}::");
    if (mode != kFormatNamespacesOnly)
        writeNamePart(writer, *this);
}

void Multiname::printNamespaceAndName(TextWriter& writer, const Namespace* ns, const String* name, bool attr,
                                      bool publicKindOnly) {
    if (attr)
        writer.writeChar('@');
    if (ns != nullptr && !ns->isPublic() && !(publicKindOnly && ns->kind() != Namespace::kPublic)) {
        ns->print(writer);
        writer.writeCString("::");
    }
    writer.writeString(name);
}

void Multiname::printQualified(TextWriter& writer, const Namespace* ns, const String* name) {
    if (ns != nullptr && ns->kind() == Namespace::kPublic && ns->uri()->length() > 0) {
        ns->print(writer);
        writer.writeCString("::");
    }
    writer.writeString(name);
}

}  // namespace Nerith
