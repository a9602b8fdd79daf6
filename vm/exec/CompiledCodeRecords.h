// The frame record as the support functions of compiled code read it: the
// running method of the record, for the operations that only a method
// performs (super access, initialisation, indexed access, enumeration).
// The record's core and toplevel are declared with the support functions
// (CompiledCodeSupport.h).
#pragma once

namespace Nerith {

class CallFrameRecord;
class MethodEnv;

// The record's MethodEnv; a record of code that runs for a code context
// stops loudly.
MethodEnv* aotRunningMethodOfRecord(const CallFrameRecord* rec);

}  // namespace Nerith
