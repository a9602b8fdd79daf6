// Grid: the model of the 4x4 board: the tiles on it (a square is occupied
// when a tile carries its coordinates), the squares still free, a new random
// tile, and the one-tile step of a move toward an edge with its merge.

package {
    public class Grid {
        public var cells:Array;

        public function Grid();
        public function generateCells():void;
        private function createTestCells():void;
        public function createRandomCell():*;
        public function getFreePositions():Array;
        public function moveUp(cell:Cell):void;
        public function moveDown(cell:Cell):void;
        public function moveLeft(cell:Cell):void;
        public function moveRight(cell:Cell):void;
        public function removeCell(cell:Cell):void;
        public function getCellAt(x:*, y:*):Cell;
        public function unstackAll():*;
        public function traceGrid():*;
    }
}
