#include "display/DisplayListManager.h"

#include "display/ScriptThreadListIterator.h"

void DisplayListManager::add(DisplayList* list) {
    ScriptThreadListIterator::endAll(*this);
    m_lists.add(list);
}

void DisplayListManager::remove(DisplayList* list) {
    const int32_t index = m_lists.indexOf(list);
    if (index < 0)
        return;
    ScriptThreadListIterator::endAll(*this);
    m_lists.removeAt(uint32_t(index));
}
