// The core library block as a core binds it (AvmCore::initBuiltinPool): its
// descriptor, the generated glue's native tables and the library's hooks
// (CoreLibraryHooks.cpp). For programs that link the glue (CoreLibrary_abc).
#pragma once

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"

namespace Nerith {

extern const CoreLibraryHooks kCoreLibraryHooks;

inline const BuiltinBlockBinding kCoreLibraryBinding{
    .descriptor = &CoreLibraryAbc::aotAbcDescriptor,
    .methods = CoreLibraryAbc::nativeMethodTable,
    .classes = CoreLibraryAbc::nativeClassTable,
    .methodCount = CoreLibraryAbc::kMethodCount,
    .classCount = CoreLibraryAbc::kClassCount,
    .hooks = &kCoreLibraryHooks,
};

}  // namespace Nerith
