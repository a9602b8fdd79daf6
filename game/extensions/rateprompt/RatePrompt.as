// RatePrompt: the rating prompt through the rating-prompt extension. One
// instance, made by create, passes the prompt's texts and conditions to the
// extension; its status events come back as RatePromptEvents on it.

package com.lanternplay.nativeextensions {
    import com.lanternplay.nativeextensions.events.RatePromptEvent;
    import zarvo.events.EventDispatcher;
    import zarvo.events.StatusEvent;
    import zarvo.external.ExtensionContext;

    public class RatePrompt extends EventDispatcher {
        public static const VERSION:String = "1.0.11";
        private static var _instance:RatePrompt = null;
        private static var _isCreating:Boolean = false;
        private var extContext:ExtensionContext = null;
        private var appId:String = null;
        private var title:String;
        private var message:String;
        private var rateNowLabel:String;
        private var declineLabel:String;
        private var neverAgainLabel:String;
        private var minLaunchesTilPrompt:int;
        private var minEventsTilPrompt:int;
        private var minDaysToPrompt:int;
        private var coolDownDays:int;

        public static function isSupported():Boolean;
        public static function create(iosAppId:String, title:String, message:String, rateNowLabel:String = "Rate Now",
                                      declineLabel:String = "Not now", neverAgainlabel:String = "Don't ask again",
                                      minLaunchesTilPrompt:int = 3, minEventsTilPrompt:int = 0,
                                      minDaysTilPrompt:int = 0, coolDownDays:int = 1):RatePrompt;
        public static function get ratePrompt():RatePrompt;

        // Error unless create makes it.
        public function RatePrompt(iosAppId:String, title:String, message:String, rateNowLabel:String = "Rate Now",
                                   declineLabel:String = "Not now", neverAgainlabel:String = "Don't ask again",
                                   minLaunchesTilPrompt:int = 3, minEventsTilPrompt:int = 0,
                                   minDaysTilPrompt:int = 0, coolDownDays:int = 1);
        public function setAutoPrompt(useAutoPrompt:Boolean = true):void;
        public function useTestMode():void;
        public function useAmazonAppStore():void;
        public function onLaunch():Boolean;
        public function showRatingPrompt(title:String, message:String, rateNowLabel:String = "Rate It Now",
                                         declineLabel:String = "Not now",
                                         neverAgainLabel:String = "Don't ask again"):void;
        public function areRatingConditionsMet():Boolean;
        public function didRateCurrentVersion():Boolean;
        public function incrementEventCount():Boolean;
        public function resetConditions():void;
        private function onExtStatus(event:StatusEvent):void;
        private function initContext():void;
    }
}
