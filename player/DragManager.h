// DragManager: the player's native drag and drop, asked by the drag
// manager of zarvo.desktop. Its make is the platform's (the component
// factory's createDragManager); the player keeps the one it got.
#pragma once

namespace Nerith {
class ScriptInstance;
}

class DragManager {
public:
    DragManager() = default;
    virtual ~DragManager() = default;
    DragManager(const DragManager&) = delete;
    DragManager& operator=(const DragManager&) = delete;

    virtual bool isSupported() const = 0;
    // The name of the drop action ("copy", "move", "link" or "none").
    virtual const char* getDropAction() const = 0;
    virtual void setDropAction(const char* action) = 0;
    virtual void acceptDragDrop(Nerith::ScriptInstance* target) = 0;
    virtual bool isDragging() const = 0;
    // Starts a drag of the clipboard from the initiator.
    virtual void doDrag(Nerith::ScriptInstance* initiator, Nerith::ScriptInstance* clipboard) = 0;
    virtual Nerith::ScriptInstance* getDragInitiator() const = 0;
};
