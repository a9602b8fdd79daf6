// SampleDataEvent: a Sound asks its listeners for the next samples it
// plays ("sampleData"); `data` is the very ByteArray they write into.

package zarvo.events {
    import zarvo.utils.ByteArray;

    [API(662)]
    public class SampleDataEvent extends Event {
        public static const SAMPLE_DATA:String = "sampleData";

        private var m_position:Number;
        private var m_data:ByteArray;

        public function SampleDataEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                        theposition:Number = 0, thedata:ByteArray = null);
        override public function clone():Event;
        override public function toString():String;
        public function get position():Number;
        public function set position(value:Number):void;
        public function get data():ByteArray;
        public function set data(value:ByteArray):void;
    }
}
