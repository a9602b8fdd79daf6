// Socket: a TCP connection. Declared so that events and other classes can
// name it; making one raises Error 1001 until sockets are built.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    public class Socket extends EventDispatcher {
        public function Socket(host:String = null, port:int = 0);
    }
}
