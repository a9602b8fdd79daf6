// NetStream: a media stream over a NetConnection. Its work is done by the
// stream engine bound to it; until connections carry streams the
// constructor raises Error 1001, so no script makes one. The engine side
// (its fields, the bound engine, the info caches) is built.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "NetStreamClass", instance = "NetStreamObject", gc = "exact")]
    public class NetStream extends EventDispatcher {
        // The connection is a NetConnection, whose script class is not
        // built: the parameter is untyped, and optional so that every
        // construction meets the same Error 1001 until streams are built.
        public function NetStream(connection:* = null, peerID:String = "connectToQTL");

        // The stream itself while no client is set; TypeError 2004 for a
        // value that is no object.
        public native function get client():Object;
        public native function set client(object:Object):void;
        public native function get peerStreams():Array;
        // Error 2154 without a stream engine; the info object itself is
        // not built (Error 1001).
        public native function get info():Object;
    }
}
