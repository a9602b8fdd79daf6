// StageOrientationEvent: the stage turns, or is about to turn (a
// cancelable "orientationChanging"), from one orientation to another.

package zarvo.events {
    public class StageOrientationEvent extends Event {
        public static const ORIENTATION_CHANGE:String = "orientationChange";
        public static const ORIENTATION_CHANGING:String = "orientationChanging";

        private var m_beforeOrientation:String;
        private var m_afterOrientation:String;

        public function StageOrientationEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                              beforeOrientation:String = null, afterOrientation:String = null);
        override public function clone():Event;
        override public function toString():String;
        public function get beforeOrientation():String;
        public function get afterOrientation():String;
    }
}
