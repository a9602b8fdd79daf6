#include "vm/AvmCore.h"
#include "vm/NotBuiltYet.h"

namespace Nerith {

String* AvmCore::getErrorMessage(int32_t) { notBuiltYet("error message texts"); }

int32_t AvmCore::messageLanguage() {
    if (m_messageLanguage < 0) m_messageLanguage = 0;
    return m_messageLanguage;
}

}  // namespace Nerith
