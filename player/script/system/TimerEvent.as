// TimerEvent: what a Timer dispatches at each tick ("timer") and once when
// its repeat count is reached ("timerComplete").

package zarvo.events {
    [native(class = "TimerEventClass", instance = "TimerEventObject", gc = "exact")]
    public class TimerEvent extends Event {
        public static const TIMER:String = "timer";
        public static const TIMER_COMPLETE:String = "timerComplete";

        public function TimerEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false);
        override public function clone():Event;
        override public function toString():String;
        // Asks the player to render as soon as the event has been handled.
        public native function updateAfterEvent():void;
    }
}
