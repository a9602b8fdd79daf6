// JSONClass: the class object of JSON, a class of static natives only. Its
// parse native reads the text through the JSON parser of the core library.
#pragma once

#include "vm/ClassClosure.h"

namespace Nerith {

class JSONClass final : public ClassClosure {
public:
    explicit JSONClass(DispatchTable* classTable);

    // JSON.parse's reading step: the value the text describes.
    TaggedValue parseCore(String* text);
};

}  // namespace Nerith
