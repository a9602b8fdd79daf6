// XMLSocket: zero-terminated text messages over a TCP connection, on top of
// a private Socket. The Socket's "connect", "close", "ioError" and
// "securityError" are dispatched again by the XMLSocket; its received bytes
// become one "data" event per complete message (net/XMLSocketFraming).

package zarvo.net {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.events.ProgressEvent;

    [native(class = "XMLSocketClass", instance = "XMLSocketObject", gc = "exact")]
    [Event(name = "connect", type = "zarvo.events.Event")]
    [Event(name = "close", type = "zarvo.events.Event")]
    [Event(name = "data", type = "zarvo.events.DataEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "securityError", type = "zarvo.events.SecurityErrorEvent")]
    public class XMLSocket extends EventDispatcher {
        private var _internalSocket:Socket;

        // super(); _internalSocket = new Socket(host, port), listened to.
        public function XMLSocket(host:String = null, port:int = 0);
        public function connect(host:String, port:int):void;
        // The text (toXMLString for XML), then a zero byte; flushed.
        public function send(object:*):void;
        public function close():void;
        public function get connected():Boolean;
        public function get timeout():int;
        public function set timeout(value:int):void;
        private function reflectEvent(event:Event):void;
        private function scanAndSendEvent(event:ProgressEvent):void;
    }
}
