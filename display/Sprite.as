// Sprite: a display object container that script may make. One made by
// `new` gets a display node of its own; one the engine constructs for a
// placed node binds that node.

package zarvo.display {
    import zarvo.geom.Rectangle;
    import zarvo.media.SoundTransform;

    [native(class = "SpriteClass", instance = "SpriteObject", gc = "exact")]
    public class Sprite extends DisplayObjectContainer {
        public function Sprite();
        public native function get graphics():Graphics;
        public native function startDrag(lockCenter:Boolean = false, bounds:Rectangle = null):void;
        public native function stopDrag():void;
        public native function startTouchDrag(touchPointID:int, lockCenter:Boolean = false,
                                              bounds:Rectangle = null):void;
        public native function stopTouchDrag(touchPointID:int):void;
        public native function get dropTarget():DisplayObject;
        public native function get soundTransform():SoundTransform;
        public native function set soundTransform(sndTransform:SoundTransform):void;
    }
}
