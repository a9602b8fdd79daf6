package zarvo.game {
    public class Board {
        public var tiles:Vector.<Tile>;
        public var size:uint = 4;

        public function Board(size:uint = 4);
        public function tileAt(column:int, row:int):Tile;
        public function slide(direction:String, animate:Boolean = true, speed:Number = 1.5, label:String = null,
                              ...rest):Boolean {
            activation {
                var moved:Boolean;
                var changed:Vector.<Tile>;
                var direction:String;
            }
            function (a:Tile, b:Tile):int;
            function merge(into:Tile, from:Tile):void {
                activation {
                    var total:int;
                }
                function ():void;
            }
        }
    }

    public final class BonusTile extends Tile {
        public var multiplier:Number = 2;

        public function BonusTile(value:int = 4);
        override public function get score():int;
        override public function toString():String;
    }
}
