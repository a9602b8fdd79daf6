// The view's Stage3D slots: each holds the 3D context of one Stage3D.
// Disposing a context destroys it, and with it the plane it drew through.
#include "player/view/View.h"

namespace coreplayer {

Stage3DDevice* View::getStage3D(int32_t index) const {
    if (index < 0 || index >= kStage3DSlots)
        return nullptr;
    return m_stage3D[size_t(index)].get();
}

void View::setStage3D(int32_t index, std::unique_ptr<Stage3DDevice> device) {
    if (index < 0 || index >= kStage3DSlots || device.get() == m_stage3D[size_t(index)].get())
        return;
    // Out of the slot first: disposing may reach the view again.
    std::unique_ptr<Stage3DDevice> old = std::move(m_stage3D[size_t(index)]);
    m_stage3D[size_t(index)] = std::move(device);
    old.reset();
}

void View::releaseStage3D() {
    for (int32_t index = 0; index < kStage3DSlots; index++)
        setStage3D(index, nullptr);
}

void View::disposeStage3DContext() {
    setStage3D(0, nullptr);
}

}  // namespace coreplayer
