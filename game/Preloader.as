// Preloader: the document class of the root content, where the game
// begins: the stage, the language of the texts, the main object, the ads and
// the game service, and all sound off while the application is inactive.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;
    import zarvo.events.KeyboardEvent;

    public class Preloader extends MovieClip {
        public static var is_cn:Boolean = false;

        public function Preloader();
        private function initGameService():void;
        private function activeApp(event:Event):void;
        private function deactiveApp(event:Event):void;
        private function handleKeys(event:KeyboardEvent):void;
        public static function get isGameServiceSupport():Boolean;
        public static function showLeaderboard():void;
        public static function submitScore(score:Number):void;
    }
}
