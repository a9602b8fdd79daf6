// An ad the extension could not get.

package com.lanternplay.nativeextensions.events {
    import zarvo.events.ErrorEvent;
    import zarvo.events.Event;

    public class AdNetErrorEvent extends ErrorEvent {
        public static const FAILED_TO_RECEIVE_AD:String = "FAILED_TO_RECEIVE_AD";
        public var isInterstitial:Boolean = false;

        public function AdNetErrorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                        text:String = "", id:int = 0);
        override public function clone():Event;
        override public function toString():String;
    }
}
