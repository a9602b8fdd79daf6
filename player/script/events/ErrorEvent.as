// ErrorEvent: an error reported as an event; its `text` is the message.

package zarvo.events {
    public class ErrorEvent extends TextEvent {
        public static const ERROR:String = "error";

        private var m_errorID:int;

        public function ErrorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                   text:String = "", id:int = 0);
        override public function clone():Event;
        override public function toString():String;
        [API(661, 667)] public function get errorID():int;
    }
}
