// ThrottleEvent: the player slows down ("throttle"), pauses ("pause") or
// resumes ("resume"), with the frame rate it aims at.

package zarvo.events {
    public class ThrottleEvent extends Event {
        public static const THROTTLE:String = "throttle";

        private var m_state:String;
        private var m_targetFrameRate:Number;

        public function ThrottleEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                      state:String = null, targetFrameRate:Number = 0);
        override public function clone():Event;
        override public function toString():String;
        public function get state():String;
        public function get targetFrameRate():Number;
    }
}
