// Checks a constant initialiser or parameter default against its declared
// type, as the VM will when it reads the value, and picks the constant kind it
// is written with. A value that the VM would refuse is an error here.
#pragma once

#include <optional>
#include <string>

#include "tools/abcgen/Model.h"

namespace AbcGen {

// The value to write, or none with `error` set to why the value does not fit.
// `undefined` always fits: it is written as "no value", the type's zero.
std::optional<ConstantValue> checkConstant(const Literal& literal, const ResolvedType& type,
                                           std::string& error);

}  // namespace AbcGen
