// The core library block as the fuzz targets that load it bind it.
#pragma once

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"

namespace Nerith::fuzzing {

inline const BuiltinBlockBinding kCoreLibraryBinding{
    .descriptor = &CoreLibraryAbc::aotAbcDescriptor,
    .methods = CoreLibraryAbc::nativeMethodTable,
    .classes = CoreLibraryAbc::nativeClassTable,
    .methodCount = CoreLibraryAbc::kMethodCount,
    .classCount = CoreLibraryAbc::kClassCount,
};

}  // namespace Nerith::fuzzing
