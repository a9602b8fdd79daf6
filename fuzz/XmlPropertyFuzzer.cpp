// libFuzzer target for XMLList conversion and the E4X property protocol.
// The input is source text, a NUL byte, then operations: each byte picks an
// operation (low three bits) and its name, index or value (the rest) and
// applies it to the value the previous ones left (reading, assigning and
// deleting by name and by index, descendants, printing). Script errors
// are expected; afterwards the trees of the list's first items must still
// keep each node under the one parent that lists it. Anything else (a
// crash, a sanitizer report, an abort, a hang, a node whose parent does
// not hold it) is a finding.
//
// One core over the core library's global environment serves every input
// (CoreLibraryFuzzEnvironment.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CoreLibraryFuzzEnvironment.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kXmlPropertyHeapPages = 65536;  // 256 MiB
// Deeper trees are checked only this far down: the check recurses. After
// each operation it visits this many nodes at most, from the trees of the
// first few items, so that its cost does not grow with the trees.
constexpr uint32_t kCheckDepth = 256;
constexpr uint32_t kCheckNodes = 20000;
constexpr uint32_t kCheckItems = 8;
// Assigning a list into one of its own items can double its length, and
// assigning a value into itself doubles its tree (it is copied); copying or
// printing a list visits the tree of every item, even when items share a
// tree. A few operations could so grow past any time or memory limit: an
// input stops once the list holds too many items or what the next operation
// may visit has grown too large. That size is counted from the trees
// themselves, not from the heap: the heap's use drops whenever a collection
// runs within an input, and when that happens depends on what earlier
// inputs left behind, so a limit on it lets the same input build trees many
// times larger in a long run than alone.
constexpr uint32_t kMaxItems = 256;
// A node counts as this many bytes, plus its text.
constexpr uint64_t kNodeBytes = 64;
constexpr uint64_t kMaxReachBytes = uint64_t(256) << 10;
// Trees deeper than this count as too large: the count recurses.
constexpr uint32_t kReachDepth = 1024;

// The names the operations use: children, any child, attributes and
// indexes.
const char* const kNames[] = {"a", "b", "*", "@a", "@*", "0", "1", "c"};
constexpr uint32_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// Every child and attribute names the element as its parent.
void checkTree(const XMLTreeNode* node, uint32_t depth, uint32_t& budget) {
    const XMLElementNode* element = node->asElement();
    if (element == nullptr || depth > kCheckDepth || budget == 0)
        return;
    budget--;
    for (uint32_t i = 0; i < element->attributeCount(); i++) {
        if (element->attributeAt(i)->parent() != element)
            std::abort();
    }
    for (uint32_t i = 0; i < element->childCount() && budget > 0; i++) {
        const XMLTreeNode* child = element->childAt(i);
        if (child == nullptr || child->parent() != element || child->kind() == XMLNodeKind::Attribute)
            std::abort();
        checkTree(child, depth + 1, budget);
    }
}

void checkList(const XMLListObject* list) {
    uint32_t budget = kCheckNodes;
    for (uint32_t i = 0; i < list->length() && i < kCheckItems; i++) {
        const XMLTreeNode* node = list->nodeAt(i);
        if (node == nullptr)
            std::abort();
        const XMLTreeNode* root = node;
        for (uint32_t up = 0; up < kCheckDepth && root->parent() != nullptr; up++)
            root = root->parent();
        checkTree(root, 0, budget);
    }
}

// Adds the size of the node's subtree to `total`, stopping once it passes
// kMaxReachBytes so that the count costs no more than the limit.
void addSubtreeBytes(const XMLTreeNode* node, uint32_t depth, uint64_t& total) {
    if (depth > kReachDepth) {
        total = kMaxReachBytes + 1;
        return;
    }
    total += kNodeBytes + (node->value() != nullptr ? uint64_t(node->value()->length()) : 0);
    const XMLElementNode* element = node->asElement();
    if (element == nullptr)
        return;
    for (uint32_t i = 0; i < element->attributeCount() && total <= kMaxReachBytes; i++)
        addSubtreeBytes(element->attributeAt(i), depth + 1, total);
    for (uint32_t i = 0; i < element->childCount() && total <= kMaxReachBytes; i++)
        addSubtreeBytes(element->childAt(i), depth + 1, total);
}

// What an operation on the value may visit: the subtree of each item (a
// node's subtree once per list item that holds it).
uint64_t reachBytes(AvmCore* core, TaggedValue value) {
    uint64_t total = 0;
    if (XMLListObject::isXMLList(value)) {
        const auto* list = static_cast<const XMLListObject*>(scriptObjectOf(value));
        for (uint32_t i = 0; i < list->length() && total <= kMaxReachBytes; i++)
            addSubtreeBytes(list->nodeAt(i), 0, total);
    } else if (XMLObject::isXML(core, value)) {
        addSubtreeBytes(static_cast<const XMLObject*>(scriptObjectOf(value))->node(), 0, total);
    }
    return total;
}

Multiname nameOf(AvmCore* core, uint32_t pick) {
    const char* text = kNames[pick % kNameCount];
    const bool attribute = text[0] == '@';
    const char* local = attribute ? text + 1 : text;
    Multiname name(core->publicNamespace(), std::strcmp(local, "*") == 0 ? nullptr : core->internCString(local));
    name.setAttr(attribute);
    return name;
}

// A value to assign: a string, the list itself, or one of its items.
TaggedValue valueOf(AvmCore* core, XMLListObject* list, uint32_t pick) {
    switch (pick % 3) {
        case 0:
            return stringValue(core->internCString(pick & 8 ? "t" : ""));
        case 1:
            return list->toValue();
        default: {
            XMLObject* item = list->itemAt(pick % (list->length() + 1));
            return item != nullptr ? item->toValue() : kUndefinedValue;
        }
    }
}

void apply(AvmCore* core, XMLListObject* root, TaggedValue& current, uint8_t op) {
    const uint32_t arg = op >> 3;
    ScriptInstance* target = isObjectValue(current) ? scriptObjectOf(current) : root;
    const Multiname name = nameOf(core, arg);
    switch (op & 7) {
        case 0:
            current = target->getPropertyByMultiname(&name);
            break;
        case 1:
            target->setPropertyByMultiname(&name, valueOf(core, root, arg >> 3));
            break;
        case 2:
            target->deletePropertyByMultiname(&name);
            break;
        case 3:
            current = target->getDescendants(&name);
            break;
        case 4:
            current = target->getIndexedProperty(arg & 3);
            break;
        case 5:
            target->setIndexedProperty(arg & 3, valueOf(core, root, arg >> 2));
            break;
        case 6:
            target->deleteIndexedProperty(arg & 3);
            break;
        default:
            core->valueToString(target->toValue());
            if (XMLListObject::isXMLList(target->toValue()))
                static_cast<XMLListObject*>(target)->toXMLString();
            current = root->toValue();
            break;
    }
}

void exerciseXmlProperty(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    AvmCore* core = toplevel->core();
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t sourceSize = end != nullptr ? size_t(end - data) : size;
    String* source = core->newStringUTF8(reinterpret_cast<const char*>(data), int32_t(sourceSize));
    auto* listClass = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
    XMLListObject* root = tryCatch(
        core, TryFrame::kCatchAll, [&] { return listClass->convertToXMLList(stringValue(source)); },
        [&](Exception*) -> XMLListObject* { return nullptr; });
    if (root == nullptr)
        return;
    TaggedValue current = root->toValue();
    for (size_t i = sourceSize + 1; i < size; i++) {
        if (root->length() > kMaxItems || reachBytes(core, root->toValue()) + reachBytes(core, current) > kMaxReachBytes)
            break;
        tryCatch(
            core, TryFrame::kCatchAll,
            [&] {
                apply(core, root, current, data[i]);
                return 0;
            },
            [&](Exception*) { return 0; });
        checkList(root);
        if (XMLListObject::isXMLList(current))
            checkList(static_cast<XMLListObject*>(scriptObjectOf(current)));
    }
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kXmlPropertyHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sources are strings, whose lengths are 31-bit.
    if (size > 0x10000000)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::exerciseXmlProperty, data, size);
    return 0;
}
