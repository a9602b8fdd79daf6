// StageVideo: a video plane beneath the stage that a stream's or a
// camera's video shows on instead of a display-list Video. Only the stage
// makes them (`stage.stageVideos`); each reports the plane it draws
// through with a "renderState" event.

package zarvo.media {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Point;
    import zarvo.geom.Rectangle;
    import zarvo.net.NetStream;

    [native(class = "StageVideoClass", instance = "StageVideoObject", gc = "exact", construct = "none")]
    public class StageVideo extends EventDispatcher {
        public function StageVideo();

        public native function attachNetStream(netStream:NetStream):void;
        // Cameras have no class of their own yet: any object stands for one.
        public native function attachCamera(theCamera:Object):void;
        public native function get viewPort():Rectangle;
        public native function set viewPort(rect:Rectangle):void;
        public native function get pan():Point;
        public native function set pan(point:Point):void;
        public native function get zoom():Point;
        public native function set zoom(point:Point):void;
        public native function get depth():int;
        public native function set depth(depth:int):void;
        public native function get videoWidth():int;
        public native function get videoHeight():int;
        public native function get colorSpaces():Vector.<String>;
    }
}
