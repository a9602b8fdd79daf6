#include "storage/amf/Amf0Serializer.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

constexpr uint32_t kInitialReferenceRoom = 16;

}  // namespace

Amf0Serializer::Amf0Serializer(CorePlayer* player, bool strictArrays)
    : m_player(player), m_references(player->gc(), kInitialReferenceRoom), m_strictArrays(strictArrays) {}

Amf0Serializer::Amf0Serializer(const uint8_t* bytes, int32_t length, CorePlayer* player, bool strictArrays)
    : m_buffer(bytes, length),
      m_player(player),
      m_references(player->gc(), kInitialReferenceRoom),
      m_strictArrays(strictArrays) {}

Amf0Serializer::~Amf0Serializer() {
    clearReferences();
}

void Amf0Serializer::clearReferences() {
    for (uint32_t i = 0; i < m_references.length(); i++)
        m_references.get(i)->setSerialIndex(-1);
    m_references.clear();
}

void Amf0Serializer::addReference(ScriptObject* object) {
    object->setSerialIndex(int32_t(m_references.length()));
    m_references.add(object);
}

void Amf0Serializer::serializeAmf3Value(ScriptAtom*) {}

void Amf0Serializer::serializeXml(ScriptAtom* value) {
    if (isWriting()) {
        ScriptObject* object = value->objectValue();
        addReference(object);
        char* text = m_player->atomToCString(ScriptAtom::ofString(xmlNodeImplOf(*value)->toString(m_player)));
        if (m_buffer.writeString(text != nullptr ? text : "", TagRecordWriter::kLongString) == 0)
            m_outputError = true;
        TXgc::systemFree(text);
        return;
    }
    // An "XML" object is made without running its constructor; the text is
    // parsed into it.
    ScriptObject* object = m_player->newScriptObject(0);
    *value = ScriptAtom::ofObject(object);
    XMLDocumentImpl* document = XMLDocumentImpl::create(m_player, nullptr, object);
    m_player->bindXMLFace(object, true);
    addReference(object);
    char* text = m_buffer.readString(TagRecordWriter::kLongString);
    document->parseXML(m_player, StringRep16::fromCString(m_player->stringRecords(), text,
                                                          m_player->getContentVersion()));
    TXgc::systemFree(text);
}

int Amf0Serializer::serializeTypedObject(ScriptAtom* value, int depth) {
    if (isWriting())
        writeObject(value->objectValue(), kAmf0TypedObject, depth);
    else
        readObject(value, kAmf0TypedObject, depth);
    return kAmf0TypedObject;
}
