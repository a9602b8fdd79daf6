#include "render/3d/core/Context3DResource.h"

#include "render/3d/core/Context3DDevice.h"

Context3DResource::Context3DResource(Context3DDevice* owner)
    : m_id(owner ? owner->nextResourceId() : 0), m_owner(owner) {}

Context3DResource::~Context3DResource() {
    if (m_owner)
        m_owner->removeLiveResource(this);
}

void Context3DResource::renewResourceId() {
    m_id = m_owner ? m_owner->nextResourceId() : 0;
}

void Context3DResource::release() {
    if (--m_references > 0)
        return;
    if (m_owner && m_pendingUse != 0)
        m_owner->deferRelease(this);
    else
        delete this;
}

bool Context3DResource::sweepOne(bool force) {
    if (m_pendingUse != 0 && !force)
        return false;
    delete this;
    return true;
}
