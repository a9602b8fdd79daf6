// DataEvent: raw data that arrived: an XML socket's message, a file
// upload's answer. Its data is another name for TextEvent's text.

package zarvo.events {
    public class DataEvent extends TextEvent {
        public static const DATA:String = "data";
        public static const UPLOAD_COMPLETE_DATA:String = "uploadCompleteData";

        public function DataEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                  data:String = "");
        override public function clone():Event;
        override public function toString():String;
        public function get data():String;
        public function set data(value:String):void;
    }
}
