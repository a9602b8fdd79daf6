// The player's answer to the rating prompt, or what the extension found.

package com.lanternplay.nativeextensions.events {
    import zarvo.events.Event;

    public class RatePromptEvent extends Event {
        public static const RATE_SELECTED:String = "RATE_SELECTED";
        public static const NEVER_SELECTED:String = "NEVER_SELECTED";
        public static const LATER_SELECTED:String = "LATER_SELECTED";
        public static const PROMPT_DISPLAYED:String = "PROMPT_DISPLAYED";
        public static const NETWORK_UNAVAILABLE:String = "NETWORK_UNAVAILABLE";

        public function RatePromptEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false);
        override public function clone():Event;
        override public function toString():String;
    }
}
