// Stage3DDeviceGuard: brackets one GL operation of a 3D device. It opens
// the surface, takes the display context's GPU lock with the device's tag,
// and tells the surface whether someone else touched GL since; on the way
// out it undoes all three. allowed() says whether the work may run.
#pragma once

#include <cstdint>

#include "player/util/DisplayContext.h"
#include "render/3d/Stage3DSurface.h"

class Stage3DDeviceGuard {
public:
    Stage3DDeviceGuard(Stage3DSurface& surface, int32_t tag, const void* object) : m_surface(surface) {
        m_begun = m_surface.begin();
        if (!m_begun)
            return;
        m_lock = m_surface.gpuLock();
        bool otherUser = false;
        if (m_lock != nullptr) {
            m_lock->section.enter();
            otherUser = m_lock->lastUserTag != tag || m_lock->lastUserObject != object;
            m_lock->lastUserTag = tag;
            m_lock->lastUserObject = object;
        }
        m_allowed = m_surface.beginUse(otherUser);
    }
    ~Stage3DDeviceGuard() {
        if (!m_begun)
            return;
        m_surface.endUse();
        if (m_lock != nullptr)
            m_lock->leave();
        m_surface.end();
    }
    Stage3DDeviceGuard(const Stage3DDeviceGuard&) = delete;
    Stage3DDeviceGuard& operator=(const Stage3DDeviceGuard&) = delete;

    bool allowed() const { return m_allowed; }

private:
    Stage3DSurface& m_surface;
    DisplayGPULock* m_lock = nullptr;
    bool m_begun = false;
    bool m_allowed = false;
};
