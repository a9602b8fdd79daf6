// Stage3D: one of a stage's 3D layers, drawn beneath its display list.
// Only the stage makes them (`stage.stage3Ds`). A request for a context
// answers with "context3DCreate" once `context3D` is set, or with an
// "error" ErrorEvent when this player has no 3D device to give.

package zarvo.display {
    import zarvo.display3D.Context3D;
    import zarvo.events.EventDispatcher;

    [native(class = "Stage3DClass", instance = "Stage3DObject", gc = "exact", construct = "none")]
    public class Stage3D extends EventDispatcher {
        public function Stage3D();

        public native function get context3D():Context3D;
        public native function requestContext3D(context3DRenderMode:String = "auto",
                                                profile:String = "baseline"):void;
        public native function get x():Number;
        public native function set x(value:Number):void;
        public native function get y():Number;
        public native function set y(value:Number):void;
        public native function get visible():Boolean;
        public native function set visible(value:Boolean):void;
    }
}
