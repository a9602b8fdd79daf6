// libFuzzer target for the XML scanner, tree builder and printer. The first
// input byte chooses the settings (whitespace, comments, processing
// instructions, the wrapper, pretty printing and its indent); the rest is
// the source text as UTF-8. A parse must either raise a script error or
// give a tree that prints, copies into an equal tree, and is measured and
// disposed without trouble; the printed text must parse again and print as
// itself (unless pretty printing adds whitespace that the settings keep).
// Anything else (a crash, a sanitizer report, an abort, a hang, a copy that
// differs, a printed text that does not read back as itself) is a finding.
//
// One core over the core library's global environment serves every input
// (CoreLibraryFuzzEnvironment.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CoreLibraryFuzzEnvironment.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeBuilder.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/library/e4x/xml/XMLWriter.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kXmlParserHeapPages = 65536;  // 256 MiB

XMLTreeNode* parse(Toplevel* toplevel, String* source, bool wrapper, const XMLParseSettings& settings) {
    AvmCore* core = toplevel->core();
    return tryCatch(
        core, TryFrame::kCatchAll,
        [&] {
            return buildXMLTree(toplevel, source, wrapper ? core->publicNamespace() : nullptr,
                                core->publicNamespace(), settings);
        },
        [&](Exception*) -> XMLTreeNode* { return nullptr; });
}

void exerciseXmlParser(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    AvmCore* core = toplevel->core();
    const uint8_t choice = size > 0 ? data[0] : 0;
    XMLParseSettings parseSettings;
    parseSettings.ignoreWhitespace = (choice & 1) != 0;
    parseSettings.ignoreComments = (choice & 2) != 0;
    parseSettings.ignoreProcessingInstructions = (choice & 4) != 0;
    const bool wrapper = (choice & 8) == 0;
    XMLPrintSettings printSettings;
    printSettings.prettyPrinting = (choice & 16) != 0;
    printSettings.prettyIndent = int32_t(choice >> 5) - 1;
    const char* text = size > 1 ? reinterpret_cast<const char*>(data + 1) : "";
    String* source = core->newStringUTF8(text, int32_t(size > 1 ? size - 1 : 0));

    XMLTreeNode* root = parse(toplevel, source, wrapper, parseSettings);
    if (root == nullptr)
        return;
    String* printed = tryCatch(
        core, TryFrame::kCatchAll,
        [&] {
            String* xml = xmlNodeToXMLString(toplevel, root, core->publicNamespace(), printSettings);
            xmlNodeToString(toplevel, root, core->publicNamespace(), printSettings);
            const XMLCopySettings keepAll{false, false};
            XMLTreeNode* copy = XMLTree::deepCopy(root, toplevel, keepAll);
            if (!XMLTree::deepEquals(root, copy, toplevel, core->publicNamespace()))
                std::abort();
            for (uint32_t i = 0; i < root->childCount(); i++) {
                XMLTreeNode* child = root->childAt(i);
                if (child != nullptr)
                    xmlNodeToXMLString(toplevel, child, core->publicNamespace(), printSettings);
            }
            XMLTree::treeBytesUsed(root);
            XMLTree::dispose(copy);
            return xml;
        },
        [&](Exception*) -> String* { return nullptr; });
    // Pretty printing adds whitespace, which reads back as text where the
    // settings keep it.
    if (printed == nullptr || (!parseSettings.ignoreWhitespace && printSettings.prettyMode()))
        return;
    // The printed text is one node, the root itself (the wrapper prints as
    // an element), so it reads back without a wrapper.
    XMLTreeNode* again = parse(toplevel, printed, false, parseSettings);
    String* reprinted =
        again == nullptr
            ? nullptr
            : tryCatch(
                  core, TryFrame::kCatchAll,
                  [&] { return xmlNodeToXMLString(toplevel, again, core->publicNamespace(), printSettings); },
                  [&](Exception*) -> String* { return nullptr; });
    if (reprinted == nullptr || !reprinted->equals(printed))
        std::abort();
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kXmlParserHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sources are strings, whose lengths are 31-bit.
    if (size > 0x10000000)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::exerciseXmlParser, data, size);
    return 0;
}
