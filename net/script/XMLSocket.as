// XMLSocket: zero-terminated text messages over a TCP connection. Its
// received bytes become "data" events (net/XMLSocketFraming); connecting,
// sending and closing are not built yet (Error 1001).

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "XMLSocketClass", instance = "XMLSocketObject", gc = "exact")]
    [Event(name = "data", type = "zarvo.events.DataEvent")]
    public class XMLSocket extends EventDispatcher {
        public function XMLSocket(host:String = null, port:int = 0);
        public native function connect(host:String, port:int):void;
        public native function send(object:*):void;
        public native function close():void;
    }
}
