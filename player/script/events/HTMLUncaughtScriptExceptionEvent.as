// HTMLUncaughtScriptExceptionEvent: an exception that escaped the script
// code of HTML content. Its stack trace is copied from the exception's own
// on first read.

package zarvo.events {
    [API(661)]
    public class HTMLUncaughtScriptExceptionEvent extends Event {
        public static const UNCAUGHT_SCRIPT_EXCEPTION:* = "uncaughtScriptException";

        public var exceptionValue:*;
        private var m_stackTrace:Array;
        private var m_stackTraceToCopy:Array;

        public function HTMLUncaughtScriptExceptionEvent(exceptionValue:*);
        override public function clone():Event;
        public function get stackTrace():Array;
        public function set stackTrace(value:Array):void;
    }
}
