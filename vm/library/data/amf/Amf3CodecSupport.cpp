#include "vm/library/data/amf/Amf3CodecSupport.h"

#include <cmath>
#include <vector>

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// The arguments a call keeps on the stack (the codecs pass at most two).
constexpr uint32_t kInPlaceArguments = 2;

}  // namespace

double amfTimeValueOf(double time) {
    constexpr double kMaxTimeValue = 8.64e15;
    if (!std::isfinite(time) || std::fabs(time) > kMaxTimeValue)
        return std::nan("");
    return std::trunc(time) + 0.0;
}

bool implementsExternalizable(Toplevel* toplevel, Traits* instanceTraits) {
    Traits* externalizable =
        toplevel->builtinClass(CoreLibraryAbc::IExternalizable::kClassId)->instanceTraits();
    return instanceTraits != nullptr && externalizable != nullptr &&
           instanceTraits->subtypeof(externalizable);
}

TaggedValue callPublicMethod(Toplevel* toplevel, TaggedValue receiver, const char* name, uint32_t argc,
                             const TaggedValue* argv) {
    AvmCore* core = toplevel->core();
    // Slot 0 is the receiver's. Longer lists (a remote peer's calls carry
    // up to 63 values) go to the heap; argv keeps the values reachable.
    TaggedValue inPlace[kInPlaceArguments + 1];
    std::vector<TaggedValue> onHeap;
    TaggedValue* arguments = inPlace;
    if (argc > kInPlaceArguments) {
        onHeap.resize(size_t(argc) + 1);
        arguments = onHeap.data();
    }
    for (uint32_t i = 0; i < argc; i++)
        arguments[i + 1] = argv[i];
    Multiname multiname(core->currentPublicNamespace(), core->internCStringConstant(name));
    return toplevel->callPropertyWithBinding(receiver, &multiname, argc, arguments,
                                             toplevel->dispatchTableOfValue(receiver));
}

}  // namespace Nerith
