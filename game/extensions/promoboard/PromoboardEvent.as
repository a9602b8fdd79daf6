// An ad event the extension reported, with the location it concerns.

package com.promoboard.plugin.qor {
    import zarvo.events.Event;
    import zarvo.events.StatusEvent;

    public class PromoboardEvent extends Event {
        public static const INTERSTITIAL_FAILED:String = "didFailToLoadInterstitial";
        public static const INTERSTITIAL_CLICKED:String = "didClickInterstitial";
        public static const INTERSTITIAL_CLOSED:String = "didCloseInterstitial";
        public static const INTERSTITIAL_DISMISSED:String = "didDismissInterstitial";
        public static const INTERSTITIAL_CACHED:String = "didCacheInterstitial";
        public static const INTERSTITIAL_SHOWED:String = "didShowInterstitial";
        public static const MOREAPPS_FAILED:String = "didFailToLoadMoreApps";
        public static const MOREAPPS_CLICKED:String = "didClickMoreApps";
        public static const MOREAPPS_CLOSED:String = "didCloseMoreApps";
        public static const MOREAPPS_DISMISSED:String = "didDismissMoreApps";
        public static const MOREAPPS_CACHED:String = "didCacheMoreApps";
        public static const MOREAPPS_SHOWED:String = "didShowMoreApps";
        public static const EVENT_NAMES:Array;
        public var location:String;

        public function PromoboardEvent(type:String, location:String);
        // The status as an event of its code; null for a code that is none
        // of the twelve.
        public static function wrap(event:StatusEvent):PromoboardEvent;
    }
}
