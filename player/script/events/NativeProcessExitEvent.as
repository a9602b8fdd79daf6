// NativeProcessExitEvent: a native process ended, with its exit code (NaN
// while unknown).

package zarvo.events {
    public class NativeProcessExitEvent extends Event {
        public static const EXIT:String = "exit";

        private var _exitCode:Number = NaN;

        public function NativeProcessExitEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                               exitCode:Number = NaN);
        override public function clone():Event;
        override public function toString():String;
        public function get exitCode():Number;
        public function set exitCode(value:Number):void;
    }
}
