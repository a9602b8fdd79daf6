// NetDataEvent: a data message of a media stream, with its time.

package zarvo.events {
    [API(672)]
    public class NetDataEvent extends Event {
        public static const MEDIA_TYPE_DATA:String = "mediaTypeData";

        private var m_timestamp:Number;
        private var m_info:Object;

        public function NetDataEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                     timestamp:Number = 0, info:Object = null);
        override public function clone():Event;
        override public function toString():String;
        public function get timestamp():Number;
        public function get info():Object;
    }
}
