// The C++ names that the generated files give a block's classes, scripts and
// methods. The constants header and the glue share them, so that a method's
// index constant and its compiled function carry the same name.
#pragma once

#include <map>
#include <string>

#include "tools/abcgen/Model.h"

namespace AbcGen {

struct BlockCppNames {
    std::map<const TypeInfo*, std::string> types;      // the simple name, qualified when two share it
    std::map<const ScriptInfo*, std::string> scripts;  // "Script_" + the file's stem
};

BlockCppNames nameBlock(const BlockModel& model);

// A method's name within its class or script: "constructor",
// "classInitializer", "scriptInitializer", "get_x", "set_x", or the name, each
// after `prefix` ("static_", "AS3_" ...).
std::string methodKey(const MethodModel& method, const std::string& prefix);

// An inner function's name: its outer method's, "_", then its own name or
// "function<n>" for the n-th anonymous one (`anonymous` counts them).
std::string innerFunctionKey(const std::string& outerKey, const MethodModel& inner, int& anonymous);

}  // namespace AbcGen
