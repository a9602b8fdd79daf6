// SandboxBridge: the engine's face of an object of another sandbox (the
// loader's parent and child bridges). Reads and calls go to the wrapped
// object and come back as copies; writes and deletes change nothing.
// Script code cannot construct one.

package zarvo.system {
    [native(class = "SandboxBridgeClass", instance = "SandboxBridgeObject", gc = "exact", construct = "none")]
    internal final class SandboxBridge {
        public function SandboxBridge();
    }
}
