// Stage3DDevice: the 3D context of one of the view's Stage3D slots, as the
// view holds it. Disposing the context destroys it: its GL device lets go
// of the plane it draws through. The device itself is the GPU renderer's.
#pragma once

class Stage3DDevice {
public:
    Stage3DDevice() = default;
    virtual ~Stage3DDevice() = default;
    Stage3DDevice(const Stage3DDevice&) = delete;
    Stage3DDevice& operator=(const Stage3DDevice&) = delete;
};
