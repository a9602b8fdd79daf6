// Promoboard: interstitial ads (and a "more apps" page) through the
// interstitial-ads extension. One instance, made by getInstance; the
// extension's status events come back as PromoboardEvents on it.

package com.promoboard.plugin.qor {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.events.StatusEvent;
    import zarvo.external.ExtensionContext;

    public class Promoboard extends EventDispatcher {
        private static var instance:Promoboard = null;
        private static var extContext:ExtensionContext = null;

        // Only getInstance can make the enforcer.
        public function Promoboard(enforcer:SingletonEnforcer);
        public static function getInstance():Promoboard;
        public static function isAndroid():Boolean;
        public static function isIOS():Boolean;
        public static function isPluginSupported():Boolean;
        private function onActivate(event:Event):void;
        private function onDeactivate(event:Event):void;
        public function init(appID:String, appSignature:String):void;
        public function cacheInterstitial(location:String = "default"):void;
        public function showInterstitial(location:String = "default"):void;
        public function hasCachedInterstitial(location:String = "default"):Boolean;
        public function cacheMoreApps():void;
        public function showMoreApps():void;
        public function hasCachedMoreApps():Boolean;
        public function forceOrientation(orientation:String = ""):void;
        private function onStatus(event:StatusEvent):void;
        public function dispose():void;
    }

    internal class SingletonEnforcer {
        public function SingletonEnforcer();
    }
}
