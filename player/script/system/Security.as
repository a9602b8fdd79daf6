// Security: the sandbox of the calling content. Of the class, what the
// runtime's own classes compare: the sandbox type and the application's;
// and the policy files content names for the player to fetch.

package zarvo.system {
    [native(class = "SecurityClass", construct = "none")]
    public final class Security {
        public static const APPLICATION:String = "application";

        public function Security();

        public static native function get sandboxType():String;
        public static native function loadPolicyFile(url:String):void;
    }
}
