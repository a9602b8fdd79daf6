// Trace: the method-trace level and listener of the VM's debugger. Without
// a debugger every setting is inert and every reading neutral.

package zarvo.trace {
    [native(class = "TraceClass", construct = "none")]
    public final class Trace {
        public static const OFF:int = 0;
        public static const METHODS:int = 1;
        public static const METHODS_WITH_ARGS:int = 2;
        public static const METHODS_AND_LINES:int = 3;
        public static const METHODS_AND_LINES_WITH_ARGS:int = 4;
        public static const FILE:* = 1;
        public static const LISTENER:* = 2;

        public function Trace();

        public static native function setLevel(level:int, target:int = 2):void;
        public static native function getLevel(target:int = 2):int;
        public static native function setListener(f:Function):void;
        public static native function getListener():Function;
    }
}
