// CTDragManager: the native drag manager of this platform, which has no
// drag source and no drop target: drag and drop is unsupported, no drag
// starts, and every question is answered as between drags.
#pragma once

#include "player/DragManager.h"

class CTDragManager final : public DragManager {
public:
    bool isSupported() const override { return false; }
    const char* getDropAction() const override { return "none"; }
    void setDropAction(const char*) override {}
    void acceptDragDrop(Nerith::ScriptInstance*) override {}
    bool isDragging() const override { return false; }
    void doDrag(Nerith::ScriptInstance*, Nerith::ScriptInstance*) override {}
    Nerith::ScriptInstance* getDragInitiator() const override { return nullptr; }
};
