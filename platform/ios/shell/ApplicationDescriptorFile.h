// application.xml as the launch reads it: through the script file classes
// (File, FileStream, ByteArray) into text, then into an XML object; and the
// descriptor namespace its root element declares.
#pragma once

#include <cstdint>
#include <string>

class QORRuntime;

namespace Nerith {
class ScriptInstance;
}

namespace appdescriptorfile {

// The descriptor's place in the bundle.
constexpr const char* kDescriptorPath = "META-INF/QOR/application.xml";

// The file at the path read whole and parsed. Raises what the classes raise
// (IOError 3003 for a missing file, the XML errors for bad text): callers
// run it inside a script try block. The text read is stored in `text`.
Nerith::ScriptInstance* readDescriptorXML(QORRuntime& runtime, const std::string& path, std::string* text);

// The player API code of the root element's namespace (1, the lowest, for
// an unknown or missing one).
int32_t descriptorNamespaceCode(QORRuntime& runtime, Nerith::ScriptInstance* xml);

}  // namespace appdescriptorfile
