// Listeners that write each event they hear to their log: StatusLog the
// status events of extension contexts, EventLog any event as its text.

package {
    import zarvo.events.Event;
    import zarvo.events.StatusEvent;

    public class StatusLog {
        public var entries:Array;

        public function StatusLog();
        // entries.push(event.type + " " + event.code + "/" + event.level)
        public function record(event:StatusEvent):void;
    }

    public class EventLog {
        public var entries:Array;

        public function EventLog();
        // entries.push(event.toString())
        public function record(event:Event):void;
    }
}
