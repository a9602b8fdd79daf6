// Camera: one camera of the device as script sees it. Instances come from
// getCamera; the settings, the frames and the activity are the camera
// engine's, and every member reads or changes them. A Camera that no
// longer has a camera behind it reads zeros and changes nothing.

package zarvo.media {
    import zarvo.display.BitmapData;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;
    import zarvo.utils.ByteArray;

    [Event(name = "videoFrame", type = "zarvo.events.Event")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [Event(name = "activity", type = "zarvo.events.ActivityEvent")]
    [native(class = "CameraClass", instance = "CameraObject", gc = "exact")]
    public final class Camera extends EventDispatcher {
        // super();
        public function Camera();
        // Null when no camera has that index ("0", "1", ...; null: the
        // default camera).
        public static native function getCamera(name:String = null):Camera;
        public static native function get names():Array;
        public static native function get isSupported():Boolean;
        public static native function _scanHardware():void;
        public native function setMode(width:int, height:int, fps:Number, favorArea:Boolean = true):void;
        public native function setQuality(bandwidth:int, quality:int):void;
        public native function setKeyFrameInterval(keyFrameInterval:int):void;
        public native function setMotionLevel(motionLevel:int, timeout:int = 2000):void;
        public native function setLoopback(compress:Boolean = false):void;
        public native function setCursor(value:Boolean):void;
        public native function get bandwidth():int;
        public native function get height():int;
        public native function get width():int;
        public native function get motionLevel():int;
        public native function get motionTimeout():int;
        public native function get quality():int;
        public native function get keyFrameInterval():int;
        public native function get fps():Number;
        public native function get loopback():Boolean;
        public native function get index():int;
        public native function get name():String;
        public native function get position():String;
        public native function get muted():Boolean;
        public native function get activityLevel():Number;
        public native function get currentFPS():Number;
        // TypeError 2007 for null; ArgumentError 2015 for a disposed
        // BitmapData while the camera captures.
        public native function drawToBitmapData(destination:BitmapData):void;
        // TypeError 2007 for a null rect or destination.
        public native function copyToByteArray(rect:Rectangle, destination:ByteArray):void;
        public native function copyToVector(rect:Rectangle, destination:Vector.<uint>):void;
    }

    // The cameras and microphones are looked for again.
    public function scanHardware():void;
}
