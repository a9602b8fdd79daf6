// The auxiliary record's setters: each compares with what the node reads
// now (its own record or the shared defaults) and stores only a change.
#include "display/SObject.h"

#include "display/SObjectAuxiliaryData.h"
#include "media/video/VideoCodec.h"
#include "memory/GCBase.h"

const SObjectAuxiliaryData& SObject::aux() const {
    const SObjectAuxiliaryData* own = m_aux;
    return own != nullptr ? *own : SObjectAuxiliaryData::defaults();
}

SObjectAuxiliaryData& SObject::ownAuxiliaryData() {
    if (m_aux.get() == nullptr) {
        void* memory = TXgc::GCBase::of(this)->alloc(sizeof(SObjectAuxiliaryData),
                                                     TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
        m_aux = new (memory) SObjectAuxiliaryData();
    }
    return *m_aux;
}

void SObject::setBlendMode(uint8_t mode) {
    if (aux().blendMode != mode)
        ownAuxiliaryData().blendMode = mode;
}

void SObject::setColorTransform(const ColorTransform& transform) {
    if (!sameColorTerms(aux().colorTransform, transform))
        ownAuxiliaryData().colorTransform = transform;
}

void SObject::setScale9Grid(const SRECT& grid) {
    if (!srectNearlyEqual(aux().scale9Grid, grid, 0))
        ownAuxiliaryData().scale9Grid = grid;
}

void SObject::setClipDepth(uint16_t depth) {
    if (aux().clipDepth == depth)
        return;
    invalidateClippedSiblings();
    ownAuxiliaryData().clipDepth = depth;
    invalidateClippedSiblings();
}

void SObject::setRatio(uint16_t ratio) {
    if (aux().ratio != ratio)
        ownAuxiliaryData().ratio = ratio;
}

void SObject::setVideoSource(VideoFrameSource* source) {
    if (aux().videoSource != source)
        ownAuxiliaryData().videoSource = source;
}

void SObject::adoptVideoCodec(VideoCodec* codec) {
    // The codec that goes lets its plane and stage videos go.
    if (m_videoCodec != nullptr && m_videoCodec != codec)
        m_videoCodec->detach(this);
    if (codec != nullptr) {
        codec->addRef();
        setVideoSource(&codec->source());
    } else if (m_videoCodec != nullptr && aux().videoSource == &m_videoCodec->source()) {
        setVideoSource(nullptr);
    }
    releaseVideoCodec();
    m_videoCodec = codec;
}

// Also run from the destructor: reads nothing collected, which may have
// died in the same sweep.
void SObject::releaseVideoCodec() {
    VideoCodec* codec = m_videoCodec;
    m_videoCodec = nullptr;
    if (codec != nullptr) {
        codec->forgetNode(this);
        codec->release();
    }
}

void SObject::setLastVideoFrame(uint16_t frame) {
    if (aux().lastVideoFrame != frame)
        ownAuxiliaryData().lastVideoFrame = frame;
}

void SObject::setTabIndex(int32_t index) {
    if (aux().tabIndex != index)
        ownAuxiliaryData().tabIndex = index;
}

void SObject::setFocusRect(int32_t state) {
    if (focusRect() == (state < 0 ? -1 : (state != 0 ? 1 : 0)))
        return;
    const int32_t bits = state < 0 ? 3 : (state != 0 ? 1 : 0);
    ownAuxiliaryData().optionBits = (aux().optionBits & ~3) | bits;
}

void SObject::setOptionBits(int32_t bits, bool on) {
    const int32_t now = on ? (aux().optionBits | bits) : (aux().optionBits & ~bits);
    if (now != aux().optionBits)
        ownAuxiliaryData().optionBits = now;
}

int32_t SObject::focusRect() const {
    const int32_t bits = aux().optionBits & 3;
    return bits == 3 || bits == 2 ? -1 : bits;
}

SObject* SObject::maskPartner() const {
    return aux().maskPartner;
}

void SObject::unlinkMaskPartner() {
    SObject* partner = maskPartner();
    if (partner == nullptr)
        return;
    if (partner->maskPartner() == this) {
        partner->ownAuxiliaryData().maskPartner = nullptr;
        partner->setFlag(kIsMask, false);
        partner->setDirty(kNeedsRedraw);
    }
    ownAuxiliaryData().maskPartner = nullptr;
}

bool SObject::setMask(SObject* mask) {
    if (mask == this)
        return false;
    unlinkMaskPartner();
    setFlag(kIsMask, false);
    if (mask != nullptr) {
        mask->unlinkMaskPartner();
        mask->ownAuxiliaryData().maskPartner = this;
        mask->setFlag(kIsMask, true);
        mask->setDirty(kNeedsRedraw);
        ownAuxiliaryData().maskPartner = mask;
    }
    setDirty(kNeedsRedraw);
    return true;
}
