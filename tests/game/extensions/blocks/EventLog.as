// A listener that keeps the last event it heard.

package {
    public class EventLog {
        public var last:*;

        public function EventLog();
        // last = event
        public function hear(event:*):void;
        // target.addEventListener(type, hear), from script code
        public function listenTo(target:*, type:String):void;
    }
}
