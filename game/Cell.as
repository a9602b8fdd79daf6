// Cell: one numbered tile: its value and square, the picture of its value,
// and its animations (appearing, sliding, the pop of a merge), with its share
// of the score and move bookkeeping.

package {
    import zarvo.display.MovieClip;

    public class Cell extends MovieClip {
        public var posX:int = -1;
        public var posY:int = -1;
        public var isMoving:* = false;
        public var isStacked:Boolean = false;
        private var mc:MovieClip;
        private var value:int = 2;
        private var positions:Array;
        private var positionsY:Array;
        private var clips:Array;
        private var numbers:Array;

        public function Cell(value:*, x:*, y:*);
        public function setValue(v:int):*;
        public function getValue():int;
        public function setPosition(x:*, y:*):*;
        public function free():void;
        private function move(x:*, y:*):void;
        private function onMoved():*;
        private function create(x:*, y:*):void;
        private function moveAndDestroy(x:*, y:*):void;
        private function animDestroy():*;
        public function stack():*;
        private function animateBack():*;
    }
}
