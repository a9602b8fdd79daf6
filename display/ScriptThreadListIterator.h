// ScriptThreadListIterator: a walk over a player's stages (its
// DisplayListManager) whose steps may run script. A registered walk is told
// when the list of stages changes and then ends: a stage added or removed
// meanwhile is neither skipped into nor visited twice, and the walk never
// reads past the list. Walks live on the stack; any number may run at once
// and end in any order.
#pragma once

#include <cstdint>

class DisplayList;
class DisplayListManager;

class ScriptThreadListIterator {
public:
    // Starts at the first stage; with `registered` the walk ends when the
    // list changes.
    ScriptThreadListIterator(DisplayListManager& list, bool registered);
    ~ScriptThreadListIterator();
    ScriptThreadListIterator(const ScriptThreadListIterator&) = delete;
    ScriptThreadListIterator& operator=(const ScriptThreadListIterator&) = delete;

    // The current stage, moving on; null at the end or once the walk ended.
    DisplayList* next();
    // Back to the first stage (an ended walk starts again).
    void reset();

    // Ends every registered walk over `list` (the list changed).
    static void endAll(DisplayListManager& list);
    // Forgets every registered walk over `list` without ending it; their
    // own unregistering then finds nothing to do.
    static void clearAll(DisplayListManager& list);

private:
    void unregister();

    static constexpr uint32_t kEnded = UINT32_MAX;

    DisplayListManager& m_list;
    uint32_t m_position = 0;
    bool m_registered;
    ScriptThreadListIterator* m_nextRegistered = nullptr;
};
