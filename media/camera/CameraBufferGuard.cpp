#include "media/camera/CameraBufferGuard.h"

#include "media/camera/CoreCamera.h"

bool CameraBufferGuard::acquire(CoreCamera* device, bool forWrite, int32_t index) {
    release();
    m_device = device;
    m_forWrite = forWrite;
    m_index = index;
    CriticalSectionHolder hold(&device->m_bufferLocks[index]);
    int32_t& holders = device->m_bufferHolders[index];
    if (holders == 0) {
        holders = forWrite ? -1 : 1;
        m_granted = true;
    } else if (holders > 0 && !forWrite) {
        holders++;
        m_granted = true;
    }
    return m_granted;
}

void CameraBufferGuard::release() {
    if (!m_granted)
        return;
    {
        CriticalSectionHolder hold(&m_device->m_bufferLocks[m_index]);
        int32_t& holders = m_device->m_bufferHolders[m_index];
        holders = m_forWrite ? 0 : holders - 1;
    }
    m_granted = false;
    m_device->m_bufferEvent.signal();
}
