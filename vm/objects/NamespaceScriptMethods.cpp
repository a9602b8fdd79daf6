// The getters of the script class Namespace, on the namespace itself.
#include "vm/names/Namespace.h"

namespace Nerith {

TaggedValue Namespace::get_prefix() {
    return m_prefix;
}

String* Namespace::get_uri() {
    return uri();
}

}  // namespace Nerith
