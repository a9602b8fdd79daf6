// The extension's answers about an ad, with the size and offset of the
// last banner asked for.

package com.lanternplay.nativeextensions.events {
    import zarvo.events.Event;
    import zarvo.geom.Rectangle;

    public class AdNetEvent extends Event {
        public static const RECEIVED_AD:String = "RECEIVED_AD";
        public static const SCREEN_PRESENTED:String = "SCREEN_PRESENTED";
        public static const SCREEN_DISMISSED:String = "SCREEN_DISMISSED";
        public static const LEAVE_APPLICATION:String = "LEAVE_APPLICATION";
        private var _dimensions:Rectangle;
        public var isInterstitial:Boolean = false;

        public function AdNetEvent(type:String, dimensions:Rectangle = null, bubbles:Boolean = false,
                                   cancelable:Boolean = false);
        public function get dimensions():Rectangle;
        override public function clone():Event;
        override public function toString():String;
    }
}
