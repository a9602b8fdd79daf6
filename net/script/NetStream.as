// NetStream: a media stream. Declared so that events and other classes can
// name it; making one raises Error 1001 until media streams are built.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    public class NetStream extends EventDispatcher {
        public function NetStream();
    }
}
