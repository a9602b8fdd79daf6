// The native entry points of the extensions linked into the executable,
// found by name. `extensionSymbolTable` is defined once per executable,
// from the initializer and finalizer names of the extensions packaged with
// it (the application's in extensions/standins, a test binary's its own);
// a pair with a null name ends it.
#pragma once

// Any entry point, cast back to its own form before it is called.
using ExtensionEntryPoint = void (*)();

struct ExtensionSymbol {
    const char* name;
    ExtensionEntryPoint entryPoint;
};

extern const ExtensionSymbol extensionSymbolTable[];

// The first entry whose name equals `name` over at most 120 characters;
// null for a null name or none.
ExtensionEntryPoint findExtensionSymbol(const char* name);

// The bundle property CTHideQneSymbols (false when absent), read once from
// the main bundle for the life of the process.
bool hideExtensionSymbols();
