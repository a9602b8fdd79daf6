// The compiled bodies of the zarvo.xml package: XMLNodeType's constants,
// XMLNode's tree of script objects (links, edits, clones, text form and
// namespace lookups), XMLDocument's parse through XMLParser and XMLTag,
// and the two native classes' constructors.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/xml/XMLScriptClasses.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/values/ValueOperators.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace NodeSlots = Abc::XMLNode::Instance;
namespace NodeNames = Abc::XMLNode::Instance::Name;
constexpr auto kNodeType = Nerith::slotField<uint32_t>(NodeSlots::kAnchor, NodeSlots::Offset::nodeType);
constexpr auto kPreviousSibling =
    Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::previousSibling);
constexpr auto kNextSibling = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::nextSibling);
constexpr auto kParentNode = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::parentNode);
constexpr auto kFirstChild = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::firstChild);
constexpr auto kLastChild = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::lastChild);
constexpr auto kChildNodes = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::_childNodes);
constexpr auto kAttributes = Nerith::slotField<TaggedValue>(NodeSlots::kAnchor, NodeSlots::Offset::_attributes);
constexpr auto kNodeName = Nerith::slotField<String*>(NodeSlots::kAnchor, NodeSlots::Offset::nodeName);
constexpr auto kNodeValue = Nerith::slotField<String*>(NodeSlots::kAnchor, NodeSlots::Offset::nodeValue);

namespace DocumentSlots = Abc::XMLDocument::Instance;
constexpr auto kXmlDecl = Nerith::slotField<TaggedValue>(DocumentSlots::kAnchor, DocumentSlots::Offset::xmlDecl);
constexpr auto kDocTypeDecl =
    Nerith::slotField<TaggedValue>(DocumentSlots::kAnchor, DocumentSlots::Offset::docTypeDecl);
constexpr auto kIdMap = Nerith::slotField<TaggedValue>(DocumentSlots::kAnchor, DocumentSlots::Offset::idMap);
constexpr auto kIgnoreWhite = Nerith::slotField<bool>(DocumentSlots::kAnchor, DocumentSlots::Offset::ignoreWhite);

constexpr uint32_t kElementNode = 1;
constexpr uint32_t kTextNode = 3;

// XMLParser.getNext's statuses, as XMLDocument names them.
constexpr int32_t kNoError = 0;
constexpr int32_t kEndOfDocument = -1;
constexpr int32_t kUnterminatedElement = -9;
constexpr int32_t kElementNeverBegun = -10;

using NodeCall = TaggedValue(ScriptInstance*, ScriptInstance*);
using TextCall = String*(ScriptInstance*);

ScriptInstance* newObject(CompiledFrame& frame) {
    return frame.toplevel()->objectClass()->constructNoArguments();
}

// new XMLNode(type, value).
ScriptInstance* newNode(CompiledFrame& frame, uint32_t type, String* value) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::XMLNode::kName), type, value));
}

Nerith::ArrayObject* childNodesOf(ScriptInstance* node) {
    return static_cast<Nerith::ArrayObject*>(kChildNodes.get(node));
}

// Walks from `node` up through parentNode; Error 2103 when `candidate` is
// met.
void checkNotSelfOrAncestor(CompiledFrame& frame, ScriptInstance* node, ScriptInstance* candidate) {
    for (ScriptInstance* n = node; n != nullptr; n = kParentNode.get(n)) {
        if (n == candidate)
            frame.toplevel()->throwError(kErrorXmlRecursion);
    }
}

// The index of the first entry equal to `node`, or -1.
int32_t indexOfEntry(Nerith::ArrayObject* array, ScriptInstance* node) {
    const uint32_t length = array->getLength();
    for (uint32_t i = 0; i < length; i++) {
        if (array->getIndexedProperty(i) == node->toValue())
            return int32_t(i);
    }
    return -1;
}

// splice(index, 0, node) and splice(index, 1).
void insertEntry(Nerith::ArrayObject* array, uint32_t index, ScriptInstance* node) {
    const uint32_t length = array->getLength();
    for (uint32_t i = length; i > index; i--)
        array->setIndexedProperty(i, array->getIndexedProperty(i - 1));
    array->setIndexedProperty(index, node->toValue());
}

void removeEntry(Nerith::ArrayObject* array, uint32_t index) {
    const uint32_t length = array->getLength();
    for (uint32_t i = index; i + 1 < length; i++)
        array->setIndexedProperty(i, array->getIndexedProperty(i + 1));
    array->setLength(length - 1);
}

String* concat(CompiledFrame& frame, String* a, String* b) {
    return frame.core()->concatStrings(a, b);
}

String* concat(CompiledFrame& frame, String* a, const char* b) {
    return concat(frame, a, frame.text(b));
}

String* escaped(CompiledFrame& frame, String* value) {
    return escapeXMLString(frame.core(), value);
}

// The member name of an "xmlns" declaration: 1 when it declares a prefix
// (its sixth character is ":"), 0 for a default declaration, -1 for other
// names.
int declarationKind(String* name) {
    static const char kXmlns[] = "xmlns";
    if (name->length() < 5)
        return -1;
    for (int32_t i = 0; i < 5; i++) {
        if (name->charAt(i) != char16_t(kXmlns[i]))
            return -1;
    }
    return name->length() > 5 && name->charAt(5) == ':' ? 1 : 0;
}

String* rest(CompiledFrame& frame, String* text, int32_t from) {
    return text->substring(frame.core()->sharedStrings(), from, text->length());
}

TaggedValue attributesValue(ScriptInstance* node) {
    return kAttributes.get(node);
}

}  // namespace

// ---- XMLNodeType ----

ENUMERATION_CLASS_BODIES(XMLNodeType, NumberConstant, {Offset::ELEMENT_NODE, 1}, {Offset::TEXT_NODE, 3},
                         {Offset::CDATA_NODE, 4}, {Offset::PROCESSING_INSTRUCTION_NODE, 7},
                         {Offset::COMMENT_NODE, 8}, {Offset::DOCUMENT_TYPE_NODE, 10},
                         {Offset::XML_DECLARATION, 13})

// ---- XMLNode ----

TaggedValue XMLNode::constructor(ScriptInstance* self, uint32_t type, String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kAttributes.set(self, Nerith::kNullObjectValue);
    frame.constructSuper(self);
    frame.callMethod<TaggedValue(ScriptInstance*, uint32_t, String*)>(NodeNames::init, self, type, value);
    return kUndefinedValue;
}

TaggedValue XMLNode::classInitializer(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue XMLNode::init(ScriptInstance* self, uint32_t type, String* value, MethodEnv*) {
    kNodeType.set(self, type);
    if (type == kElementNode)
        kNodeName.set(self, value);
    else
        kNodeValue.set(self, value);
    return kUndefinedValue;
}

ScriptInstance* XMLNode::get_childNodes(ScriptInstance* self, MethodEnv* env) {
    if (kChildNodes.get(self) == nullptr) {
        CompiledFrame frame(env);
        Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
        for (ScriptInstance* child = kFirstChild.get(self); child != nullptr; child = kNextSibling.get(child)) {
            const TaggedValue entry = child->toValue();
            array->push(&entry, 1);
        }
        kChildNodes.set(self, array);
    }
    return kChildNodes.get(self);
}

TaggedValue XMLNode::get_attributes(ScriptInstance* self, MethodEnv* env) {
    if (Nerith::isNullOrUndefined(kAttributes.get(self))) {
        CompiledFrame frame(env);
        kAttributes.set(self, newObject(frame)->toValue());
    }
    return kAttributes.get(self);
}

TaggedValue XMLNode::set_attributes(ScriptInstance* self, TaggedValue value, MethodEnv*) {
    kAttributes.set(self, value);
    return kUndefinedValue;
}

String* XMLNode::get_prefix(ScriptInstance* self, MethodEnv* env) {
    String* name = kNodeName.get(self);
    if (name == nullptr)
        return nullptr;
    CompiledFrame frame(env);
    const int32_t colon = name->indexOfCharCode(':', 0, name->length());
    return colon < 0 ? frame.core()->emptyString() : name->substring(frame.core()->sharedStrings(), 0, colon);
}

String* XMLNode::get_localName(ScriptInstance* self, MethodEnv* env) {
    String* name = kNodeName.get(self);
    if (name == nullptr)
        return nullptr;
    CompiledFrame frame(env);
    const int32_t colon = name->indexOfCharCode(':', 0, name->length());
    return colon < 0 ? name : rest(frame, name, colon + 1);
}

String* XMLNode::get_namespaceURI(ScriptInstance* self, MethodEnv* env) {
    if (kNodeName.get(self) == nullptr)
        return nullptr;
    CompiledFrame frame(env);
    String* prefix = frame.callGetter<String*>(NodeNames::prefix, self);
    return frame.callMethod<String*(ScriptInstance*, String*)>(NodeNames::getNamespaceForPrefix, self,
                                                              frame.core()->valueToString(frame.value(prefix)));
}

bool XMLNode::hasChildNodes(ScriptInstance* self, MethodEnv*) {
    return kFirstChild.get(self) != nullptr;
}

TaggedValue XMLNode::appendChild(ScriptInstance* self, ScriptInstance* node, MethodEnv* env) {
    CompiledFrame frame(env);
    checkNotSelfOrAncestor(frame, self, node);
    if (node == nullptr)
        frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    if (kParentNode.get(node) == self)
        return kUndefinedValue;
    frame.callMethod<TaggedValue(ScriptInstance*)>(NodeNames::removeNode, node);
    ScriptInstance* last = kLastChild.get(self);
    if (last != nullptr)
        kNextSibling.set(last, node);
    else
        kFirstChild.set(self, node);
    kPreviousSibling.set(node, last);
    kNextSibling.set(node, nullptr);
    kParentNode.set(node, self);
    kLastChild.set(self, node);
    if (Nerith::ArrayObject* childNodes = childNodesOf(self)) {
        const TaggedValue entry = node->toValue();
        childNodes->push(&entry, 1);
    }
    return kUndefinedValue;
}

TaggedValue XMLNode::insertBefore(ScriptInstance* self, ScriptInstance* node, ScriptInstance* before,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    if (before == nullptr)
        return frame.callMethod<NodeCall>(NodeNames::appendChild, self, node);
    if (kParentNode.get(before) != self)
        frame.toplevel()->throwError(kErrorXmlNotAChild);
    if (node == nullptr)
        frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    if (kParentNode.get(node) == self)
        frame.toplevel()->throwError(kErrorXmlNotAChild);
    checkNotSelfOrAncestor(frame, self, node);
    frame.callMethod<TaggedValue(ScriptInstance*)>(NodeNames::removeNode, node);
    ScriptInstance* previous = kPreviousSibling.get(before);
    if (previous != nullptr)
        kNextSibling.set(previous, node);
    else
        kFirstChild.set(self, node);
    kPreviousSibling.set(node, previous);
    kNextSibling.set(node, before);
    kPreviousSibling.set(before, node);
    kParentNode.set(node, self);
    if (Nerith::ArrayObject* childNodes = childNodesOf(self)) {
        const int32_t index = indexOfEntry(childNodes, before);
        if (index < 0)
            frame.toplevel()->throwError(kErrorXmlNotAChild);
        insertEntry(childNodes, uint32_t(index), node);
    }
    return kUndefinedValue;
}

TaggedValue XMLNode::removeNode(ScriptInstance* self, MethodEnv*) {
    ScriptInstance* parent = kParentNode.get(self);
    if (parent == nullptr)
        return kUndefinedValue;
    ScriptInstance* previous = kPreviousSibling.get(self);
    ScriptInstance* next = kNextSibling.get(self);
    if (previous != nullptr)
        kNextSibling.set(previous, next);
    else
        kFirstChild.set(parent, next);
    if (next != nullptr)
        kPreviousSibling.set(next, previous);
    else
        kLastChild.set(parent, previous);
    if (Nerith::ArrayObject* childNodes = childNodesOf(parent)) {
        const int32_t index = indexOfEntry(childNodes, self);
        if (index >= 0)
            removeEntry(childNodes, uint32_t(index));
    }
    kParentNode.set(self, nullptr);
    kPreviousSibling.set(self, nullptr);
    kNextSibling.set(self, nullptr);
    return kUndefinedValue;
}

ScriptInstance* XMLNode::cloneNode(ScriptInstance* self, bool deep, MethodEnv* env) {
    CompiledFrame frame(env);
    const uint32_t type = kNodeType.get(self);
    ScriptInstance* clone = newNode(frame, type, type == kElementNode ? kNodeName.get(self) : kNodeValue.get(self));
    const TaggedValue attributes = attributesValue(self);
    if (!Nerith::isNullOrUndefined(attributes)) {
        ScriptInstance* copy = newObject(frame);
        Nerith::Toplevel* toplevel = frame.toplevel();
        frame.forEachName(attributes, [&](TaggedValue nameValue) {
            String* name = frame.core()->valueToString(nameValue);
            toplevel->setPublicProperty(copy->toValue(), name, toplevel->getPublicProperty(attributes, name));
        });
        kAttributes.set(clone, copy->toValue());
    }
    if (deep) {
        for (ScriptInstance* child = kFirstChild.get(self); child != nullptr; child = kNextSibling.get(child)) {
            ScriptInstance* childClone =
                frame.callMethod<ScriptInstance*(ScriptInstance*, bool)>(NodeNames::cloneNode, child, true);
            frame.callMethod<NodeCall>(NodeNames::appendChild, clone, childClone);
        }
    }
    return clone;
}

String* XMLNode::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kNodeType.get(self) != kElementNode)
        return escaped(frame, kNodeValue.get(self));
    String* name = kNodeName.get(self);
    String* out = frame.core()->emptyString();
    if (name != nullptr)
        out = concat(frame, frame.text("<"), name);
    const TaggedValue attributes = attributesValue(self);
    if (!Nerith::isNullOrUndefined(attributes)) {
        Nerith::Toplevel* toplevel = frame.toplevel();
        frame.forEachName(attributes, [&](TaggedValue nameValue) {
            String* attribute = frame.core()->valueToString(nameValue);
            String* value = frame.core()->valueToString(toplevel->getPublicProperty(attributes, attribute));
            out = concat(frame, concat(frame, out, " "), attribute);
            out = concat(frame, concat(frame, out, "=\""), escaped(frame, value));
            out = concat(frame, out, "\"");
        });
    }
    ScriptInstance* first = kFirstChild.get(self);
    if (name != nullptr)
        out = concat(frame, out, first != nullptr ? ">" : " />");
    for (ScriptInstance* child = first; child != nullptr; child = kNextSibling.get(child))
        out = concat(frame, out, frame.callMethod<TextCall>(NodeNames::toString, child));
    if (name != nullptr && first != nullptr)
        out = concat(frame, concat(frame, concat(frame, out, "</"), name), ">");
    return out;
}

String* XMLNode::getNamespaceForPrefix(ScriptInstance* self, String* prefix, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    for (ScriptInstance* node = self; node != nullptr; node = kParentNode.get(node)) {
        const TaggedValue attributes = attributesValue(node);
        if (Nerith::isNullOrUndefined(attributes))
            continue;
        String* found = nullptr;
        frame.forEachName(attributes, [&](TaggedValue nameValue) {
            if (found != nullptr)
                return;
            String* name = frame.core()->valueToString(nameValue);
            const int kind = declarationKind(name);
            if (kind < 0)
                return;
            bool hit = false;
            if (kind == 1) {
                hit = prefix != nullptr && rest(frame, name, 6)->equals(prefix);
            } else {
                // A default declaration reads the prefix's length.
                if (prefix == nullptr)
                    toplevel->throwTypeError(Nerith::kErrorNullObjectReference);
                hit = prefix->length() == 0;
            }
            if (hit)
                found = frame.core()->valueToString(toplevel->getPublicProperty(attributes, name));
        });
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

String* XMLNode::getPrefixForNamespace(ScriptInstance* self, String* ns, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    for (ScriptInstance* node = self; node != nullptr; node = kParentNode.get(node)) {
        const TaggedValue attributes = attributesValue(node);
        if (Nerith::isNullOrUndefined(attributes))
            continue;
        String* found = nullptr;
        frame.forEachName(attributes, [&](TaggedValue nameValue) {
            if (found != nullptr)
                return;
            String* name = frame.core()->valueToString(nameValue);
            const int kind = declarationKind(name);
            if (kind < 0)
                return;
            const TaggedValue value = toplevel->getPublicProperty(attributes, name);
            if (!Nerith::AvmCore::valueToBoolean(Nerith::equalsValues(frame.core(), value, frame.value(ns))))
                return;
            found = kind == 1 ? rest(frame, name, 6) : frame.core()->emptyString();
        });
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

TaggedValue Script_XMLNode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLNode::kClassId, Abc::Script_XMLNode::Global::Name::XMLNode,
                                       {Abc::Referenced::Object}, env);
}

// ---- XMLDocument ----

TaggedValue XMLDocument::constructor(ScriptInstance* self, String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    kXmlDecl.set(self, Nerith::kNullObjectValue);
    kDocTypeDecl.set(self, Nerith::kNullObjectValue);
    kIgnoreWhite.set(self, false);
    kIdMap.set(self, newObject(frame)->toValue());
    frame.constructSuper(self, kElementNode, frame.core()->emptyString());
    kNodeName.set(self, nullptr);
    if (source != nullptr)
        frame.callMethod<TaggedValue(ScriptInstance*, String*)>(Abc::XMLDocument::Instance::Name::parseXML, self,
                                                                source);
    return kUndefinedValue;
}

TaggedValue XMLDocument::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::XMLDocument::Static;
    const struct {
        uint32_t offset;
        int32_t value;
    } constants[] = {
        {Static::Offset::kNoError, 0},
        {Static::Offset::kEndOfDocument, -1},
        {Static::Offset::kUnterminatedCdata, -2},
        {Static::Offset::kUnterminatedXmlDeclaration, -3},
        {Static::Offset::kUnterminatedDoctypeDeclaration, -4},
        {Static::Offset::kUnterminatedComment, -5},
        {Static::Offset::kMalformedElement, -6},
        {Static::Offset::kOutOfMemory, -7},
        {Static::Offset::kUnterminatedAttributeValue, -8},
        {Static::Offset::kUnterminatedElement, -9},
        {Static::Offset::kElementNeverBegun, -10},
    };
    for (const auto& constant : constants)
        Nerith::SlotField<int32_t>(Nerith::compiledbody::kPlainClassSlotStart + constant.offset)
            .set(self, constant.value);
    return kUndefinedValue;
}

ScriptInstance* XMLDocument::createElement(ScriptInstance*, String* name, MethodEnv* env) {
    CompiledFrame frame(env);
    return newNode(frame, kElementNode, name);
}

ScriptInstance* XMLDocument::createTextNode(ScriptInstance*, String* text, MethodEnv* env) {
    CompiledFrame frame(env);
    return newNode(frame, kTextNode, text);
}

String* XMLDocument::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    String* out = frame.core()->emptyString();
    for (const TaggedValue declaration : {kXmlDecl.get(self), kDocTypeDecl.get(self)}) {
        if (!Nerith::isNullOrUndefined(declaration))
            out = concat(frame, out, frame.core()->valueToString(declaration));
    }
    ScriptInstance* first = kFirstChild.get(self);
    if (first == nullptr)
        return concat(frame, out, "<>");
    for (ScriptInstance* child = first; child != nullptr; child = kNextSibling.get(child))
        out = concat(frame, out, frame.callMethod<TextCall>(NodeNames::toString, child));
    return out;
}

namespace {

// A failed parse leaves the document empty.
void emptyDocument(CompiledFrame& frame, ScriptInstance* self) {
    kNodeType.set(self, kElementNode);
    kPreviousSibling.set(self, nullptr);
    kNextSibling.set(self, nullptr);
    kParentNode.set(self, nullptr);
    kFirstChild.set(self, nullptr);
    kLastChild.set(self, nullptr);
    frame.callGetter<ScriptInstance*>(NodeNames::childNodes, self);
    childNodesOf(self)->setLength(0);
    kAttributes.set(self, Nerith::kNullObjectValue);
    kNodeName.set(self, frame.core()->emptyString());
    kNodeValue.set(self, nullptr);
}

// The error a failed parse raises.
int32_t parseErrorId(int32_t status) {
    switch (status) {
        case -2:
            return Nerith::kErrorXmlUnterminatedCData;
        case -3:
            return Nerith::kErrorXmlUnterminatedXmlDeclaration;
        case -4:
            return Nerith::kErrorXmlUnterminatedDocType;
        case -5:
            return Nerith::kErrorXmlUnterminatedComment;
        case -7:
            return Nerith::kErrorOutOfMemory;
        case -8:
            return Nerith::kErrorXmlUnterminatedAttribute;
        case kUnterminatedElement:
            return Nerith::kErrorXmlUnterminatedElement;
        case Nerith::kXMLScanUnterminatedProcessingInstruction:
            return Nerith::kErrorXmlUnterminatedProcessingInstruction;
        default:
            // A malformed tag, an end tag that closes no element, and any
            // other status.
            return Nerith::kErrorXmlMalformedElement;
    }
}

}  // namespace

TaggedValue XMLDocument::parseXML(ScriptInstance* self, String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    kFirstChild.set(self, nullptr);
    kLastChild.set(self, nullptr);
    frame.callGetter<ScriptInstance*>(NodeNames::childNodes, self);
    childNodesOf(self)->setLength(0);
    kAttributes.set(self, Nerith::kNullObjectValue);
    kXmlDecl.set(self, Nerith::kNullObjectValue);
    kDocTypeDecl.set(self, Nerith::kNullObjectValue);

    auto* parser = static_cast<XMLParserObject*>(
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::XMLParser::kName))));
    auto* tag =
        static_cast<XMLTagObject*>(Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::XMLTag::kName))));
    parser->startParse(source, kIgnoreWhite.get(self));
    ScriptInstance* current = self;
    int32_t pending = kNoError;
    int32_t status = kNoError;
    while ((status = parser->getNext(tag)) == kNoError) {
        String* value = tag->get_value();
        switch (tag->get_type()) {
            case 1: {
                ScriptInstance* node = newNode(frame, kElementNode, value);
                const TaggedValue attrs = tag->get_attrs();
                if (!Nerith::isNullOrUndefined(attrs)) {
                    String* id = frame.text("id");
                    if (toplevel->hasPropertyIn(frame.value(id), attrs)) {
                        String* key = frame.core()->valueToString(toplevel->getPublicProperty(attrs, id));
                        toplevel->setPublicProperty(kIdMap.get(self), key, node->toValue());
                    }
                    frame.callSetter<TaggedValue>(NodeNames::attributes, node, attrs);
                }
                if (value != nullptr && value->length() > 0 && value->charAt(0) == '/') {
                    if (String::equalsNullSafe(rest(frame, value, 1), kNodeName.get(current)))
                        current = kParentNode.get(current);
                    else
                        pending = kElementNeverBegun;
                } else {
                    frame.callMethod<NodeCall>(NodeNames::appendChild, current, node);
                    if (!tag->get_empty())
                        current = node;
                }
                break;
            }
            case 3:
            case 4:
                frame.callMethod<NodeCall>(NodeNames::appendChild, current, newNode(frame, kTextNode, value));
                break;
            case 13: {
                const TaggedValue previous = kXmlDecl.get(self);
                String* joined =
                    Nerith::isNullOrUndefined(previous) ? frame.core()->emptyString() : frame.core()->valueToString(previous);
                joined = concat(frame, concat(frame, concat(frame, joined, "<?"), value), "?>");
                kXmlDecl.set(self, frame.value(joined));
                break;
            }
            case 10:
                kDocTypeDecl.set(self, frame.value(value));
                break;
            default:
                break;
        }
    }
    if (status == kEndOfDocument) {
        status = pending;
        if (current != self)
            status = kUnterminatedElement;
    }
    if (status != kNoError) {
        emptyDocument(frame, self);
        toplevel->throwError(parseErrorId(status));
    }
    return kUndefinedValue;
}

TaggedValue Script_XMLDocument::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLDocument::kClassId,
                                       Abc::Script_XMLDocument::Global::Name::XMLDocument,
                                       {Abc::Referenced::Object, Abc::XMLNode::kName}, env);
}

// ---- XMLTag and XMLParser ----

TaggedValue XMLTag::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue XMLTag::classInitializer(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue Script_XMLTag::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLTag::kClassId, Abc::Script_XMLTag::Global::Name::XMLTag,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue XMLParser::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue XMLParser::classInitializer(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue Script_XMLParser::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLParser::kClassId,
                                       Abc::Script_XMLParser::Global::Name::XMLParser, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
