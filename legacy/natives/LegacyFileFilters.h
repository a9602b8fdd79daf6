// The filter list a legacy FileReference or FileReferenceList browse passes
// to the file dialog, read from the legacy Array script gave it.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CorePlayer;
class ScriptObject;

// For n filters (1 to 1023), 3n + 4 texts: each filter's description,
// extension and Mac type (empty without one), then four empty texts that
// end the list. Every element must be an object with a non-empty
// "description" and "extension"; either every element has a non-empty
// "macType" or none has one, as the first element decides. Nothing when a
// rule is broken: the browse then refuses.
std::optional<std::vector<std::string>> parseLegacyFileFilters(CorePlayer* player, ScriptObject* array);
