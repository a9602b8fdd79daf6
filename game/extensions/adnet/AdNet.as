// AdNet: banners and interstitials through the banner-ads extension. The
// extension's functions are called by name; its status events come back
// as AdNetEvent and AdNetErrorEvent through the class's own dispatcher.

package com.lanternplay.nativeextensions {
    import com.lanternplay.nativeextensions.events.AdNetErrorEvent;
    import com.lanternplay.nativeextensions.events.AdNetEvent;
    import zarvo.events.EventDispatcher;
    import zarvo.events.StatusEvent;
    import zarvo.external.ExtensionContext;
    import zarvo.geom.Rectangle;

    public class AdNet {
        public static const VERSION:String = "2.0.3";
        private static var extContext:ExtensionContext = null;
        private static var publisherId:String = null;
        private static var activeAd:Boolean = false;
        private static var initialized:Boolean = false;
        private static var _testDevices:Vector.<String> = null;
        private static var eventDispatcher:EventDispatcher = null;
        private static var lastSizeRect:Rectangle = null;

        public function AdNet();
        public static function init(publisherId:String, secondPublisherId:String = null):void;
        public static function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                priority:int = 0, useWeakReference:Boolean = false):void;
        public static function getTestDeviceIDs():Vector.<String>;
        public static function removeEventListener(type:String, listener:Function,
                                                   useCapture:Boolean = false):void;
        public static function refreshAd():void;
        public static function destroyAd():void;
        public static function showAd(type:String, horizontalAlign:String, verticalAlign:String,
                                      testDevices:Vector.<String> = null, offsetX:int = 0,
                                      offsetY:int = 0):void;
        public static function showInterstitial(testDevices:Vector.<String> = null, adUnitId:String = null):void;
        public static function setVisibility(visible:Boolean):void;
        public static function get isSupported():Boolean;
        private static function hasActiveAd():Boolean;
        private static function onExtStatus(e:StatusEvent):void;
        private static function assert(condition:Boolean, reason:String):Boolean;
        private static function assertArgs(val:String, options:Array, reason:String):Boolean;
        private static function oneOf(val:String, options:Array):Boolean;
        private static function initContext():void;
    }
}
