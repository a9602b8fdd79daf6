package zarvo.game {
    public const VERSION:String = "1.0";
    public var highScore:uint = 0;
    public function startGame(seed:int = -1):Board;
}

package {
    import zarvo.game.*;

    [SWF(width="320", height="480", backgroundColor="#FAF8EF")]
    public class Main {
        public var board:Board;
        public function Main();
    }
}

initializer {
    function (event:*):void;
}
