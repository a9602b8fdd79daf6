// SoftKeyboardEvent: the on-screen keyboard came, goes or is coming.

package zarvo.events {
    import zarvo.display.InteractiveObject;

    public class SoftKeyboardEvent extends Event {
        public static const SOFT_KEYBOARD_ACTIVATE:String = "softKeyboardActivate";
        public static const SOFT_KEYBOARD_DEACTIVATE:String = "softKeyboardDeactivate";
        public static const SOFT_KEYBOARD_ACTIVATING:String = "softKeyboardActivating";

        private var m_relatedObject:InteractiveObject;
        private var m_triggerType:String;

        public function SoftKeyboardEvent(type:String, bubbles:Boolean, cancelable:Boolean,
                                          relatedObject:InteractiveObject, triggerType:String);
        override public function clone():Event;
        override public function toString():String;

        public function get relatedObject():InteractiveObject;
        public function set relatedObject(value:InteractiveObject):void;
        public function get triggerType():String;
    }
}
