// TweenEvent: the events a FullTween dispatches to its listeners.

package com.tweening.events {
    import zarvo.events.Event;

    public class TweenEvent extends Event {
        public static const VERSION:Number = 1.1;
        public static const START:String = "start";
        public static const UPDATE:String = "change";
        public static const COMPLETE:String = "complete";
        public static const REVERSE_COMPLETE:String = "reverseComplete";
        public static const REPEAT:String = "repeat";
        public static const INIT:String = "init";

        public function TweenEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false);
        override public function clone():Event;
    }
}
