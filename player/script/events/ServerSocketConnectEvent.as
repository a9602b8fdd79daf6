// ServerSocketConnectEvent: a listening socket accepted a connection.

package zarvo.events {
    import zarvo.net.Socket;

    [API(668)]
    public class ServerSocketConnectEvent extends Event {
        public static const CONNECT:String = "connect";

        private var _socket:Socket = null;

        public function ServerSocketConnectEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                                 socket:Socket = null);
        override public function clone():Event;
        override public function toString():String;
        public function get socket():Socket;
        public function set socket(value:Socket):void;
    }
}
