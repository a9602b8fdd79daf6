// A program that links the test extension block's glue: with every function
// defined it links, and the build checks that leaving one out does not.
#include "TestExtensionGlue.h"

int main() {
    const Nerith::AotAbcDescriptor& descriptor = TestBlocks::Extension::aotAbcDescriptor;
    return descriptor.compiledFunction(0) != nullptr &&
                   TestBlocks::Extension::nativeMethodTable[0].thunk != nullptr &&
                   TestBlocks::Extension::nativeClassTable[0].creator != nullptr
               ? 0
               : 1;
}
