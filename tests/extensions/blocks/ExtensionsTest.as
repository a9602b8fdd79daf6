// A listener that writes each status event it hears to its log.

package {
    import zarvo.events.StatusEvent;

    public class StatusLog {
        public var entries:Array;

        public function StatusLog();
        // entries.push(event.type + " " + event.code + "/" + event.level)
        public function record(event:StatusEvent):void;
    }
}
