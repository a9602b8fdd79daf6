// The natives of JSON's class object: the text reader and the writer.
#include "CoreLibraryConstants.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/data/json/JSONParser.h"
#include "vm/library/data/json/JSONStringifier.h"
#include "vm/objects/JSONClass.h"

namespace Nerith {

namespace {

// The builtin namespace, which the class initializer stores.
constexpr auto kBuiltinNamespaceField = slotField<Namespace*, JSONClass>(
    CoreLibraryAbc::JSON::Static::kAnchor, CoreLibraryAbc::JSON::Static::Offset::as3ns);

}  // namespace

TaggedValue JSONClass::parseCore(String* text) {
    // The script side passes null and undefined on as the text "null".
    JSONParser parser(toplevel(), text != nullptr ? text : core()->constant(kStrNull));
    return parser.parse();
}

String* JSONClass::stringifySpecializedToString(TaggedValue value, ScriptInstance* replacerArray,
                                                ScriptInstance* replacerFunction, String* gap) {
    JSONStringifier stringifier(toplevel(), kBuiltinNamespaceField.get(this), replacerArray, replacerFunction, gap);
    return stringifier.stringify(value);
}

}  // namespace Nerith
