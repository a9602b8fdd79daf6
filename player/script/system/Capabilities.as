// Capabilities: what the device tells content about itself. The values come
// from the device profile and the shell's screen scale.

package zarvo.system {
    [native(class = "CapabilitiesClass", construct = "none")]
    public final class Capabilities {
        public function Capabilities();

        public static native function get language():String;
        public static native function get manufacturer():String;
        public static native function get os():String;
        public static native function get screenDPI():Number;
        public static native function get screenResolutionX():Number;
        public static native function get screenResolutionY():Number;
    }
}
