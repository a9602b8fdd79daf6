// The benchmark SWF's document class: a sprite that listens for its first
// frame, as a game's main class does.

package {
    import zarvo.display.Sprite;
    import zarvo.events.Event;

    public class BenchMain extends Sprite {
        public function BenchMain();
        public function onEnterFrame(event:Event):void;
    }
}
