// DatagramSocket: a UDP socket of application content (content outside the
// application sandbox is refused). Received datagrams arrive as "data"
// events; a datagram too long to send gives "ioError" 3224.

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "DatagramSocketClass", instance = "DatagramSocketObject", gc = "exact")]
    public class DatagramSocket extends EventDispatcher {
        // super(); _init(): the engine, then the sandbox check.
        public function DatagramSocket();
        private native function _init():void;
        public static native function get isSupported():Boolean;
        public native function get bound():Boolean;
        public native function get connected():Boolean;
        public native function get localAddress():String;
        public native function get localPort():int;
        public native function get remoteAddress():String;
        public native function get remotePort():int;
        public native function bind(localPort:int = 0, localAddress:String = "0.0.0.0"):void;
        public native function connect(remoteAddress:String, remotePort:int):void;
        public native function send(bytes:ByteArray, offset:uint = 0, length:uint = 0, address:String = null, port:int = 0):void;
        public native function receive():void;
        public native function close():void;
    }
}
