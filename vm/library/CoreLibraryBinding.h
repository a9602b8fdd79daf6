// The core library block as a core binds it (AvmCore::initBuiltinPool): its
// descriptor and the generated glue's native tables. For programs that link
// the glue (CoreLibrary_abc).
#pragma once

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"

namespace Nerith {

inline const BuiltinBlockBinding kCoreLibraryBinding{
    .descriptor = &CoreLibraryAbc::aotAbcDescriptor,
    .methods = CoreLibraryAbc::nativeMethodTable,
    .classes = CoreLibraryAbc::nativeClassTable,
    .methodCount = CoreLibraryAbc::kMethodCount,
    .classCount = CoreLibraryAbc::kClassCount,
};

}  // namespace Nerith
