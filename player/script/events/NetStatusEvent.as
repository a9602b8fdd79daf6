// NetStatusEvent: a status report of a connection, stream or shared object;
// its `info` object carries the code and level.

package zarvo.events {
    public class NetStatusEvent extends Event {
        public static const NET_STATUS:String = "netStatus";

        private var m_info:Object;

        public function NetStatusEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                       info:Object = null);
        override public function clone():Event;
        override public function toString():String;
        public function get info():Object;
        public function set info(value:Object):void;
    }
}
