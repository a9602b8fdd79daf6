// AdManager: the game's door to the ad networks and the rating prompt: the
// banner at the bottom, an interstitial with the other network as its
// fallback, significant events counted for the rating prompt, and the store
// links, which are logged, never opened. The extension wrappers are reached
// by name: their libraries load beside the content.

package {
    import zarvo.events.Event;

    public class AdManager {
        private static var isAdnetInit:Boolean = false;
        private static var isPromoboardInit:Boolean = false;
        private static var isAdnetBottom:Boolean = false;
        private static var failCallback:Function;
        public static var ios_adnet_id:String;
        public static var ios_promoboard_id:String;
        public static var ios_promoboard_signature:String;
        public static var ios_rateprompt_id:String;
        public static var android_adnet_id:String;
        public static var android_package_id:String;

        public function AdManager();
        public static function init():void;
        private static function initAdnet():void;
        private static function onFailedReceiveAdnet(event:Event):void;
        private static function onDismissedAdnet(event:Event):void;
        public static function showAdnet():void;
        public static function hideAdnet():void;
        public static function showAdnetToTop():void;
        public static function showAdnetToBottom():void;
        public static function showAdnetIntesrtitial(callback:Function = null):void;
        private static function initPromoboard():void;
        private static function onPromoboardFailed(event:Event):void;
        private static function onPromoboardDismissed(event:Event):void;
        public static function showPromoboard(callback:Function = null):void;
        private static function initRatePrompt():void;
        public static function rateApp():void;
        public static function incrementEventCount():void;
        public static function showMoreGames():void;
        public static function get isiOS():Boolean;
        public static function get isiOS7():Boolean;
        public static function get isAndroid():Boolean;
        public static function get isiPhone():Boolean;
        public static function get isiPad():Boolean;
    }
}
