package tweentest {
    import com.tweening.SimpleTween;
    import com.tweening.plugins.TweenPlugin;
    import zarvo.display.Shape;
    import zarvo.display.Sprite;

    // Notes each call as its arguments joined with ",".
    public class Recorder {
        public var calls:Array;

        public function Recorder();
        public function note(...args):void;
    }

    // A sealed target with declared properties.
    public class Box {
        public var x:Number = 0;
        public var y:Number = 0;
        public var rotation:Number = 0;
        public var alpha:Number = 1;
        public var visible:Boolean = true;
        public var color:uint = 0;

        public function Box();
    }

    // A plugin of priority 5 over the target's "first", the base's own
    // sub-tween.
    public class FirstPlugin extends TweenPlugin {
        public static const API:Number = 1;

        public function FirstPlugin();
    }

    // A new Shape: a display object made by content code.
    public function newShape():Shape;
    // A new Sprite, added to the parent's children unless it is null.
    public function newSprite(parent:Sprite):Sprite;
    // The ease t / d.
    public function linear(t:Number, b:Number, c:Number, d:Number):Number;
    // The library's SimpleTween class, whose statics hold its state (the
    // argument, a tween, names the class for the declaration).
    public function simpleTweenOf(tween:SimpleTween):Class;
}
