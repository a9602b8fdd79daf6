#include "legacy/natives/XMLNatives.h"

#include <cstring>

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "legacy/xml/XMLTokenizer.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// The object kind method 13 marks its constructed object with.
constexpr uint8_t kObjectKindXMLMarker = 25;

// Names ended by a zero byte, the list by an empty name.
constexpr char kXMLNodePropertyNames[] =
    "attributes\0childNodes\0firstChild\0lastChild\0nextSibling\0nodeName\0nodeType\0nodeValue\0"
    "parentNode\0previousSibling\0prefix\0localName\0namespaceURI\0";
constexpr char kXMLDocumentPropertyNames[] = "contentType\0docTypeDecl\0ignoreWhite\0loaded\0status\0xmlDecl\0";

// An argument exists and is not undefined.
bool xmlArgumentPresent(const NativeCallInfo* call, int32_t index) {
    return !call->argument(index).isUndefined();
}

void answerXmlNode(NativeCallInfo* call, XMLNodeImpl* node) {
    ScriptObject* face = node != nullptr ? node->getScriptObject(call->player) : nullptr;
    if (face != nullptr)
        call->result.setObject(face);
    else
        call->result.setNull();
}

void answerXmlText(NativeCallInfo* call, StringRep16* text) {
    if (text != nullptr)
        call->result.setStringRep(text);
    else
        call->result.setNull();
}

void answerXmlTextOrUndefined(NativeCallInfo* call, StringRep16* text) {
    if (text != nullptr)
        call->result.setStringRep(text);
}

void registerAccessorList(ScriptObject* prototype, const char* names, NativeFunction dispatcher) {
    LegacyHost* host = prototype->host();
    if (prototype->findPropertyRecord(host->internedNameOf(names, host->contentVersion())) != nullptr)
        return;
    int index = 0;
    for (const char* name = names; *name != 0; name += std::strlen(name) + 1, index += 2)
        prototype->addPropertyNamed(name, dispatcher, index, index + 1, 0);
}

void constructXmlNode(NativeCallInfo* call, ScriptObject* self) {
    CorePlayer* player = call->player;
    if (!call->construct || self == nullptr || !xmlArgumentPresent(call, 0) || !xmlArgumentPresent(call, 1))
        return;
    const uint8_t type = uint8_t(player->atomToInt(call->argument(0)));
    StringRep16* text = player->atomToStringRep(call->argument(1));
    XMLNodeImpl* node = XMLNodeImpl::create(
        player, type, text, type == XMLNodeImpl::kElementNode ? XMLNodeImpl::kStateName : XMLNodeImpl::kStateValue);
    node->adoptScriptObject(self);
    XMLNatives::registerAccessors(self, false);
}

void constructXmlDocument(NativeCallInfo* call, ScriptObject* self) {
    CorePlayer* player = call->player;
    if (!call->construct || self == nullptr)
        return;
    XMLDocumentImpl* document = XMLDocumentImpl::create(player, nullptr, self);
    XMLNatives::registerAccessors(self, true);
    if (!xmlArgumentPresent(call, 0))
        return;
    StringRep16* text = player->atomToStringRep(call->argument(0));
    if (!text->isEmpty())
        document->parseXML(player, text);
}

void insertXmlChild(NativeCallInfo* call, XMLNodeImpl* node) {
    if (call->argc < 2)
        return;
    XMLNodeImpl* child = xmlNodeImplOf(call->argument(0));
    const ScriptAtom refAtom = call->argument(1);
    if (child == nullptr || refAtom.isNull())
        return;
    XMLNodeImpl* ref = xmlNodeImplOf(refAtom);
    if (ref == nullptr)
        node->appendChild(call->player, child);
    else
        node->insertBefore(call->player, child, ref);
}

}  // namespace

void XMLNatives::defineGlobalClasses(CorePlayer* player, ScriptObject* global) {
    // Class members are hidden from enumeration and deletion, as the
    // player's other classes are.
    constexpr uint32_t kClassMemberFlags = kMemberDontEnum | kMemberDontDelete;
    const struct {
        const char* name;
        int32_t constructorIndex;
        int32_t firstMethod;
        const char* methods;
    } classes[] = {
        {"XMLNode", 0, 1,
         "cloneNode\0removeNode\0insertBefore\0appendChild\0hasChildNodes\0toString\0getNamespaceForPrefix\0"
         "getPrefixForNamespace\0"},
        {"XML", 9, 10, "createElement\0createTextNode\0parseXML\0"},
    };
    ScriptObject* nodePrototype = nullptr;
    for (const auto& made : classes) {
        ScriptAtom constructor;
        player->makeNativeFunction(kClassId, made.constructorIndex, true, &constructor);
        ScriptMember* prototypeSlot = constructor.objectValue() != nullptr
                                          ? constructor.objectValue()->findMemberByName("prototype")
                                          : nullptr;
        ScriptObject* prototype =
            prototypeSlot != nullptr ? prototypeSlot->value.atom().objectValue() : nullptr;
        if (prototype == nullptr)
            return;
        global->setMemberByName(made.name, constructor, 0);
        if (nodePrototype != nullptr)
            prototype->setProto(ScriptAtom::ofObject(nodePrototype), kClassMemberFlags);
        else
            nodePrototype = prototype;
        int32_t index = made.firstMethod;
        for (const char* name = made.methods; *name != 0; name += std::strlen(name) + 1, index++) {
            ScriptAtom method;
            player->makeNativeFunction(kClassId, index, false, &method);
            prototype->setMemberByName(name, method, kClassMemberFlags);
        }
    }
}

void XMLNatives::registerAccessors(ScriptObject* face, bool document) {
    ScriptMember* proto = face->getProto();
    ScriptObject* prototype = proto != nullptr ? proto->value.atom().objectValue() : nullptr;
    if (prototype == nullptr)
        return;
    registerAccessorList(prototype, kXMLNodePropertyNames, XMLNodeNatives::property);
    if (document)
        registerAccessorList(prototype, kXMLDocumentPropertyNames, XMLDocumentNatives::property);
}

void XMLNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* self = call->thisAtom.objectValue();
    XMLNodeImpl* node = xmlNodeImplOf(call->thisAtom);
    XMLDocumentImpl* document = xmlDocumentImplOf(call->thisAtom);
    switch (call->methodIndex) {
        case 0:
            constructXmlNode(call, self);
            return;
        case 9:
            constructXmlDocument(call, self);
            return;
        case 13:
            if (call->construct && self != nullptr)
                self->setKind(kObjectKindXMLMarker);
            return;
        default:
            break;
    }
    if (node == nullptr)
        return;
    switch (call->methodIndex) {
        case 1:
            answerXmlNode(call, node->cloneNode(player, call->argc > 0 && player->atomToBool(call->argument(0))));
            break;
        case 2:
            if (XMLNodeImpl* parent = node->parentNode())
                parent->removeChild(player, node);
            break;
        case 3:
            insertXmlChild(call, node);
            break;
        case 4:
            if (XMLNodeImpl* child = xmlNodeImplOf(call->argument(0)))
                node->appendChild(player, child);
            break;
        case 5:
            call->result.setBool(node->hasChildNodes());
            break;
        case 6:
            call->result.setStringRep(node->toString(player));
            break;
        case 7: {
            StringRep16* uri = xmlArgumentPresent(call, 0)
                                   ? node->getNamespaceForPrefix(player, player->atomToStringRep(call->argument(0)))
                                   : nullptr;
            answerXmlText(call, uri != nullptr && !uri->isEmpty() ? uri : nullptr);
            break;
        }
        case 8:
            answerXmlText(call, xmlArgumentPresent(call, 0) ? node->getPrefixForNamespace(
                                                        player, player->atomToStringRep(call->argument(0)))
                                                  : nullptr);
            break;
        case 10:
        case 11:
            if (document != nullptr) {
                const bool element = call->methodIndex == 10;
                answerXmlNode(call, XMLNodeImpl::create(
                                     player, element ? XMLNodeImpl::kElementNode : XMLNodeImpl::kTextNode,
                                     player->atomToStringRep(call->argument(0)),
                                     element ? XMLNodeImpl::kStateName : XMLNodeImpl::kStateValue));
            }
            break;
        case 12:
            if (document != nullptr)
                document->parseXML(player, player->atomToStringRep(call->argument(0)));
            break;
        default:
            break;
    }
}

void XMLNodeNatives::property(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    XMLNodeImpl* node = xmlNodeImplOf(call->thisAtom);
    if (node == nullptr)
        return;
    const intptr_t property = call->methodIndex / 2;
    if ((call->methodIndex & 1) != 0) {
        const ScriptAtom value = call->argument(0);
        if (property == 0 && value.isObject())
            node->copyAttributesFrom(player, value.objectValue());
        else if (property == 5 && !value.isUndefined())
            node->setNodeName(player->atomToStringRep(value));
        else if (property == 7 && !value.isUndefined())
            node->setNodeValue(player->atomToStringRep(value));
        return;
    }
    switch (property) {
        case 0:
            call->result.setObject(node->attributes(player));
            break;
        case 1:
            call->result.setObject(node->childNodesArray(player));
            break;
        case 2:
            answerXmlNode(call, node->firstChild());
            break;
        case 3:
            answerXmlNode(call, node->lastChild());
            break;
        case 4:
            answerXmlNode(call, node->nextSibling());
            break;
        case 5:
            answerXmlText(call, node->nodeName(player));
            break;
        case 6:
            call->result.setInt(player, node->nodeType());
            break;
        case 7:
            answerXmlText(call, node->nodeValue(player));
            break;
        case 8:
            answerXmlNode(call, node->parentNode());
            break;
        case 9:
            answerXmlNode(call, node->previousSibling());
            break;
        case 10:
            answerXmlText(call, node->prefix(player));
            break;
        case 11:
            answerXmlText(call, node->localName(player));
            break;
        case 12:
            answerXmlText(call, node->namespaceURI(player));
            break;
        default:
            break;
    }
}

void XMLDocumentNatives::property(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    XMLDocumentImpl* document = xmlDocumentImplOf(call->thisAtom);
    if (document == nullptr)
        return;
    const intptr_t property = call->methodIndex / 2;
    if ((call->methodIndex & 1) != 0) {
        const ScriptAtom value = call->argument(0);
        if (value.isUndefined())
            return;
        // The boolean and number rows convert the value itself: through its
        // text, false would read as true.
        switch (property) {
            case 0:
                document->setContentType(player->atomToStringRep(value));
                break;
            case 1:
                document->setDocTypeDecl(player->atomToStringRep(value));
                break;
            case 2:
                document->setIgnoreWhiteMode(player->atomToBool(value) ? XMLDocumentImpl::kIgnoreWhiteOn
                                                                       : XMLDocumentImpl::kIgnoreWhiteOff);
                break;
            case 3:
                document->setLoaded(player->atomToBool(value));
                break;
            case 4:
                document->setStatus(player->atomToInt(value));
                break;
            case 5:
                document->setXmlDecl(player->atomToStringRep(value));
                break;
            default:
                break;
        }
        return;
    }
    switch (property) {
        case 0:
            call->result.setStringRep(document->getContentType(player));
            break;
        case 1:
            answerXmlTextOrUndefined(call, document->docTypeDecl());
            break;
        case 2:
            call->result.setBool(document->getIgnoreWhite(player));
            break;
        case 3:
            if (document->loaded() >= 0)
                call->result.setBool(document->loaded() != 0);
            break;
        case 4:
            call->result.setInt(player, document->getStatus());
            break;
        case 5:
            answerXmlTextOrUndefined(call, document->xmlDecl());
            break;
        default:
            break;
    }
}

void XMLParseNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* tokens = call->argument(1).objectValue();
    if (call->argc != 3 || tokens == nullptr)
        return;
    ScriptObject* self = call->thisAtom.objectValue();
    CurrentSecurityContextScope scope(player,
                                      self != nullptr ? self->securityContext() : player->runningSecurityContext());
    XMLTokenizer tokenizer;
    // The tokenizer owns the text from here.
    tokenizer.setInput(player->atomToCString(call->argument(0)), player->getContentVersion(), player->useCodePage(),
                       false, player->atomToBool(call->argument(2)));
    XMLToken token;
    int status = XMLTokenizer::kNoError;
    for (int32_t index = 0;; index++) {
        status = tokenizer.nextToken(token, XMLTokenizer::kPlayerEntities);
        if (status != XMLTokenizer::kNoError)
            break;
        ScriptObject* entry = player->newPlainObject(ScriptObject::kMinimumCapacity);
        entry->setNumberMember("type", token.kind());
        entry->setStringMember("value", token.text());
        entry->setBoolMember("empty", token.isEmpty());
        ScriptObject* attributes = player->newPlainObject(ScriptObject::kMinimumCapacity);
        for (const XMLTokenAttribute* a = token.attributes(); a != nullptr; a = a->next)
            attributes->setStringMember(a->name, a->value);
        entry->setMemberByName("attrs", ScriptAtom::ofObject(attributes), 0);
        tokens->setMember(player->internedNameOf(index), ScriptAtom::ofObject(entry), 0);
    }
    call->result.setInt(player, status == XMLTokenizer::kEndOfDocument ? 0 : status);
}
