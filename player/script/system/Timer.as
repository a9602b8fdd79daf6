// Timer: dispatches "timer" every `delay` milliseconds, `repeatCount` times
// (0: without end), then "timerComplete". The count and the events are this
// class's; the schedule is the player's interval timers', which call `tick`.

package zarvo.utils {
    import zarvo.events.EventDispatcher;

    [native(class = "TimerClass", instance = "TimerObject", gc = "exact")]
    public class Timer extends EventDispatcher {
        private var m_delay:Number;
        private var m_repeatCount:int;
        private var m_iteration:int;

        // RangeError 2066 for a delay below 0, NaN or infinite.
        public function Timer(delay:Number, repeatCount:int = 0);
        public function get delay():Number;
        public function get repeatCount():int;
        // A running timer that reached the new count stops, without
        // "timerComplete".
        public function set repeatCount(value:int):void;
        public function get currentCount():int;
        public native function get running():Boolean;
        // A running timer restarts with the new delay; its count stays.
        public function set delay(value:Number):void;
        private function tick():void;
        public function start():void;
        // Stops the timer and sets its count back to 0.
        public function reset():void;
        private native function _start(delay:Number, closure:Function):void;
        private native function _timerDispatch():void;
        public native function stop():void;
    }
}
