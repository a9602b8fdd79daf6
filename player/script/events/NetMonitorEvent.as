// NetMonitorEvent: a media stream was created.

package zarvo.events {
    import zarvo.net.NetStream;

    [API(672)]
    public class NetMonitorEvent extends Event {
        public static const NET_STREAM_CREATE:String = "netStreamCreate";

        private var m_netStream:NetStream;

        public function NetMonitorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                        netStream:NetStream = null);
        override public function clone():Event;
        override public function toString():String;
        public function get netStream():NetStream;
    }
}
