// ScreenManager: the game panel, the tile container and the pause, win and
// lose windows: made once, their captions by language, their buttons wired,
// shown and hidden through the main object.

package {
    import zarvo.display.Sprite;
    import zarvo.events.MouseEvent;

    public class ScreenManager {
        private static var _instance:ScreenManager;

        public var main:Main;
        public var grid:mcGrid;
        public var cells:Sprite;
        public var info:window_info;
        public var win:window_win;
        public var lose:window_lose;

        public function ScreenManager();
        public static function getInstance():ScreenManager;
        private function init():void;
        private function addEventListeners():void;
        private function onOption(event:MouseEvent):void;
        private function onLeaderboard(event:MouseEvent):void;
        private function onShowHome(event:MouseEvent):void;
        private function onShare(event:MouseEvent):void;
        private function onRestartLose(event:MouseEvent):void;
        private function onSndOn(event:MouseEvent):void;
        private function onSndOff(event:MouseEvent):void;
        private function onRestartWin(event:MouseEvent):void;
        private function onRestartPause(event:MouseEvent):void;
        private function onKeepPlaying(event:MouseEvent):void;
        private function onHideInfo(event:MouseEvent):void;
        public function showGame():void;
        public function hideGame():void;
        public function showInfo():void;
        public function hideInfo():void;
        public function showWin():void;
        public function hideWin():void;
        public function showLose():void;
        public function hideLose():void;
    }
}
