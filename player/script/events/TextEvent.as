// TextEvent: text input and link activation; the base of the error events,
// which carry their message as its `text`. The engine side
// (TextEventObject) keeps the text input's own record of the event.

package zarvo.events {
    [native(class = "TextEventClass", instance = "TextEventObject", gc = "exact")]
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
        // Takes a copy of the source's engine-side record when it has one.
        public native function copyNativeData(source:TextEvent):void;
    }
}
