// Main: the main object on the stage: the main menu and its help pages, the
// swipes of a game, and the helpers that put objects on the stage and take
// them off.

package {
    import zarvo.display.DisplayObject;
    import zarvo.display.Sprite;
    import zarvo.events.Event;
    import zarvo.events.MouseEvent;
    import zarvo.events.TransformGestureEvent;

    public class Main extends Sprite {
        private static var _instance:Main;

        private var ldr:window_preloader;
        private var isTweening:Boolean = false;
        private var isFirstClick:Boolean = false;

        public function Main();
        public static function getInstance():Main;
        private function init(event:Event = null):void;
        public function addInGameListeners():void;
        public function removeInGameListeners():void;
        private function swipeHandler(event:TransformGestureEvent):void;
        public function showMainmenu():void;
        public function hideMainmenu():void;
        private function shareGame(event:MouseEvent):void;
        private function showLeaderboard(event:MouseEvent):void;
        private function howtoplayGame(event:MouseEvent):void;
        private function nextHelp(event:MouseEvent):void;
        private function next2Help(event:MouseEvent):void;
        private function prev2Help(event:MouseEvent):void;
        private function tweenNextHelp(forward:Boolean = true):void;
        private function completeTween():void;
        private function startGame(event:MouseEvent):void;
        public function addObject(object:DisplayObject, x:int = 0, y:int = 0):*;
        public function removeObject(object:DisplayObject):*;
    }
}
