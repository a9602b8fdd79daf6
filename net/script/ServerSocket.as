// ServerSocket: accepts TCP connections for application content and hands
// each to script as a connected Socket in a "connect" event. Only content of
// the application sandbox (or the runtime's own code) may make one.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "ServerSocketClass", instance = "ServerSocketObject", gc = "exact")]
    public class ServerSocket extends EventDispatcher {
        // super(); _init(): the sandbox check.
        public function ServerSocket();
        private native function _init():void;
        public static native function get isSupported():Boolean;
        public native function get bound():Boolean;
        public native function get listening():Boolean;
        public native function get localAddress():String;
        public native function get localPort():int;
        public native function bind(localPort:int = 0, localAddress:String = "0.0.0.0"):void;
        public native function listen(backlog:int = 0):void;
        public native function close():void;
    }
}
