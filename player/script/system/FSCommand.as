// fscommand: a command to the hosting environment, sent through the
// player's URL queue as an "FSCommand:" request; FSCommand holds its native.

package zarvo.system {
    [native(class = "FSCommandClass", construct = "none")]
    internal final class FSCommand {
        public function FSCommand();
        // TypeError 2007 for a null command; SecurityError 2149 for a command
        // outside the host's own list when the caller may not script the host.
        internal static native function _fscommand(command:String, args:String):void;
    }

    public function fscommand(command:String, args:String = ""):void;
}
