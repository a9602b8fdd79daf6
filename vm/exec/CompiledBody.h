// CompiledBody: the layer compiled method bodies are written in, over the
// support functions of CompiledCodeSupport.h. A body reads close to the
// script it stands for: a frame (CompiledBodyFrame.h) for names, late-bound
// access and direct calls, typed slot fields by the generated offsets
// (CompiledBodySlots.h), the scope stack for class and closure creation
// (CompiledBodyScopes.h) and try/catch regions (CompiledBodyTry.h).
//
// Everything is inline or a small template; the few slow paths (a failed
// stack check, a cache miss of a direct call, choosing a catch clause) are
// in CompiledBodyFrame.cpp.
#pragma once

#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/CompiledBodyScopes.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/exec/CompiledBodyTry.h"
