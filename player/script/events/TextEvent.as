// TextEvent: text input and link activation; the base of the error events,
// which carry their message as its `text`.

package zarvo.events {
    public class TextEvent extends Event {
        public static const LINK:String = "link";
        public static const TEXT_INPUT:String = "textInput";

        private var m_text:String;

        public function TextEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                  text:String = "");
        override public function clone():Event;
        override public function toString():String;
        public function get text():String;
        public function set text(value:String):void;
    }
}
