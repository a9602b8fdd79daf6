// GameManager: the one game: the board, the score and the best score kept in
// a local shared object (also when the application resigns or exits), a move
// in each direction with its end-of-move test, and the win, the loss and the
// sound switch.

package {
    import zarvo.events.Event;
    import zarvo.net.SharedObject;

    public class GameManager {
        private static var _instance:GameManager;

        public var so:SharedObject;
        public var grid:Grid;
        public var score:int = 0;
        public var maxscore:int = 0;
        public var numMoves:int = 0;
        public var isPause:Boolean = false;
        public var grade:int = 2;

        public function GameManager();
        public static function getInstance():GameManager;
        private function init():void;
        public function startGame():*;
        public function restart():*;
        public function onHideInfo():*;
        public function upPressed():void;
        public function downPressed():void;
        public function rightPressed():void;
        public function leftPressed():void;
        public function hasMovableCells():Boolean;
        public function updateScore():*;
        public function SaveLSO():void;
        public function LoadLSO():void;
        public function checkWin():*;
        private function checkContacts():int;
        public function onWin():void;
        public function onLose():void;
        private function submitScore(isWin:Boolean):*;
        public function switchSounds(on:Boolean):*;
        private function keepBest(event:Event):void;
    }
}
