#include "vm/types/TraitsDeclaration.h"

namespace Nerith {

TraitsDeclarationReader::TraitsDeclarationReader(std::span<const uint8_t> block, uint32_t pos,
                                                 TraitsPosKind kind)
    : m_block(block), m_decoder(block, pos) {
    if (pos == 0) {
        return;
    }
    uint32_t skipped = 0;
    switch (kind) {
        case TraitsPosKind::Instance:
        case TraitsPosKind::Interface: {
            uint8_t flags = 0;
            if (!readU30(skipped) || !readU30(skipped) || !readByte(flags)) {
                return;
            }
            if ((flags & kInstanceProtectedNs) != 0 && !readU30(skipped)) {
                return;
            }
            if (!readU30(m_interfaceCount)) {
                return;
            }
            m_interfacesPos = uint32_t(m_decoder.position());
            for (uint32_t i = 0; i < m_interfaceCount; i++) {
                if (!readU30(skipped)) {
                    m_interfaceCount = 0;
                    return;
                }
            }
            if (!readU30(skipped)) {  // the initializer
                return;
            }
            break;
        }
        case TraitsPosKind::Class:
        case TraitsPosKind::Script:
            if (!readU30(skipped)) {  // the initializer
                return;
            }
            break;
        case TraitsPosKind::Activation:
            break;
        case TraitsPosKind::Catch:
        case TraitsPosKind::Singleton:
        case TraitsPosKind::RunTime:
            return;
    }
    if (readU30(m_traitCount)) {
        m_remaining = m_traitCount;
    }
}

bool TraitsDeclarationReader::readU30(uint32_t& value) {
    auto read = m_decoder.readU30();
    if (!read) {
        return fail();
    }
    value = *read;
    return true;
}

bool TraitsDeclarationReader::readByte(uint8_t& value) {
    auto read = m_decoder.readU8();
    if (!read) {
        return fail();
    }
    value = *read;
    return true;
}

bool TraitsDeclarationReader::next(TraitDeclaration& out) {
    if (m_remaining == 0) {
        return false;
    }
    m_remaining--;
    out = TraitDeclaration();
    if (!readU30(out.nameIndex) || !readByte(out.kindByte)) {
        return false;
    }
    uint32_t skipped = 0;
    switch (out.tag()) {
        case TraitTag::Slot:
        case TraitTag::Const:
            if (!readU30(out.slotId) || !readU30(out.typeNameIndex) || !readU30(out.valueIndex)) {
                return false;
            }
            if (out.valueIndex != 0 && !readByte(out.valueKind)) {
                return false;
            }
            break;
        case TraitTag::Method:
        case TraitTag::Getter:
        case TraitTag::Setter:
            // The dispatch id is not used.
            if (!readU30(skipped) || !readU30(out.methodIndex)) {
                return false;
            }
            break;
        case TraitTag::Class:
            if (!readU30(out.slotId) || !readU30(out.classIndex)) {
                return false;
            }
            break;
        case TraitTag::Function:
            // The block reader refuses this tag; it carries no data here.
            break;
    }
    if ((out.kindByte & kTraitAttrMetadata) != 0) {
        out.metadataPos = uint32_t(m_decoder.position());
        uint32_t count = 0;
        if (!readU30(count)) {
            return false;
        }
        for (uint32_t i = 0; i < count; i++) {
            if (!readU30(skipped)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace Nerith
