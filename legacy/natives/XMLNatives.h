// The dispatchers of the legacy XML classes over their records
// (legacy/xml/): the methods of "XMLNode" and "XML" (native class 253),
// the accessor properties of both classes' prototypes, and the text
// tokenized into token objects (native class 300).
//
// Arguments that do not apply leave the result undefined; no dispatcher
// raises a script error.
#pragma once

#include <cstdint>

class CorePlayer;
class ScriptObject;
struct NativeCallInfo;

namespace XMLNatives {

constexpr int32_t kClassId = 253;

// Methods 0 to 13 by the call's method index.
void dispatch(NativeCallInfo* call);

// Makes the "XMLNode" and "XML" classes members of a legacy global object:
// their constructors (methods 0 and 9), the node methods on the XMLNode
// prototype and the document methods on the XML prototype, which inherits
// from the XMLNode one.
void defineGlobalClasses(CorePlayer* player, ScriptObject* global);

// Gives the prototype of a new face (or of a constructed object) the
// XMLNode accessors, and for a document the XML ones too, unless the
// prototype has them already.
void registerAccessors(ScriptObject* face, bool document);

}  // namespace XMLNatives

namespace XMLNodeNatives {

// Property k of "attributes" .. "namespaceURI": getter 2k, setter 2k+1.
void property(NativeCallInfo* call);

}  // namespace XMLNodeNatives

namespace XMLDocumentNatives {

// Property k of "contentType" .. "xmlDecl": getter 2k, setter 2k+1.
void property(NativeCallInfo* call);

}  // namespace XMLDocumentNatives

namespace XMLParseNatives {

constexpr int32_t kClassId = 300;

// (text, tokens, ignoreWhite): token i becomes member i of tokens; the
// result is 0 at the end of the text, else the negative status.
void dispatch(NativeCallInfo* call);

}  // namespace XMLParseNatives
