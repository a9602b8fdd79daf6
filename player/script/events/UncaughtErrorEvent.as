// UncaughtErrorEvent: a script error nobody caught, or an error event
// nobody listened for, offered to the uncaughtErrorEvents dispatchers of
// the contents on the way to the root.

package zarvo.events {
    [API(667)]
    public class UncaughtErrorEvent extends ErrorEvent {
        public static const UNCAUGHT_ERROR:String = "uncaughtError";

        private var _error:*;

        public function UncaughtErrorEvent(type:String = "uncaughtError", bubbles:Boolean = true,
                                           cancelable:Boolean = true, error:* = null);
        override public function clone():Event;
        override public function toString():String;
        public function get error():*;
    }
}
