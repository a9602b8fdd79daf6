// Metadata that instructs the generator instead of going into the block:
//   [native(class="C++ class", instance="C++ class", gc="exact", construct="none",
//           extend="block", subclasses="plain")]
//       on a class of a library block: the engine classes it is paired with;
//   [native("C++ handler")] on a native method: the handler's name;
//   [API(670, 674)] on a public definition: the API levels whose version
//       marks its name carries.
// All other metadata is written to the block as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Model.h"

namespace AbcGen {

bool isGeneratorDirective(const Metadata& metadata);

// The [native(...)] of a class, when present; malformed items are reported.
std::optional<NativeClassInfo> readNativeClass(const std::vector<Metadata>& list, Diagnostics& diagnostics);

// The handler named by [native("...")] on a method; empty when none.
std::string readNativeHandler(const std::vector<Metadata>& list, Diagnostics& diagnostics);

// The levels of [API(...)], ascending and without repeats; empty when none.
std::vector<uint16_t> readApiLevels(const std::vector<Metadata>& list, Diagnostics& diagnostics);

// Reports a directive where it has no meaning (`where`: "on a field").
void rejectDirective(const std::vector<Metadata>& list, const char* name, const std::string& where,
                     Diagnostics& diagnostics);

}  // namespace AbcGen
