// Video: a display object that shows a stream's or a camera's video, or
// the embedded video stream a timeline placed.

package zarvo.media {
    import zarvo.display.DisplayObject;
    import zarvo.net.NetStream;

    [native(class = "VideoClass", instance = "VideoObject", gc = "exact")]
    public class Video extends DisplayObject {
        public function Video(width:int = 320, height:int = 240);
        public native function get videoWidth():int;
        public native function get videoHeight():int;
        public native function get deblocking():int;
        public native function set deblocking(value:int):void;
        public native function get smoothing():Boolean;
        public native function set smoothing(value:Boolean):void;
        public native function clear():void;
        public native function attachNetStream(netStream:NetStream):void;
        // Cameras have no class of their own yet: any object stands for one.
        public native function attachCamera(camera:Object):void;
        private native function ctor(width:int, height:int):void;
    }
}
