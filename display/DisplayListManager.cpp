#include "display/DisplayListManager.h"

void DisplayListManager::remove(DisplayList* list) {
    const int32_t index = m_lists.indexOf(list);
    if (index >= 0)
        m_lists.removeAt(uint32_t(index));
}
