// CameraRoll: the device's photo library. addBitmapData saves a picture
// into the album ("complete", or "error" with its id); browseForImage lets
// the user pick one ("select" with its MediaPromise, "cancel", or "error").
// Only application content may make one (SecurityError 3205).

package zarvo.media {
    import zarvo.display.BitmapData;
    import zarvo.events.EventDispatcher;

    [Event(name = "cancel", type = "zarvo.events.Event")]
    [Event(name = "select", type = "zarvo.events.MediaEvent")]
    [Event(name = "error", type = "zarvo.events.ErrorEvent")]
    [Event(name = "complete", type = "zarvo.events.Event")]
    [native(class = "CameraRollClass", instance = "CameraRollObject", gc = "exact")]
    public class CameraRoll extends EventDispatcher {
        // super(); and the sandbox check.
        public function CameraRoll();
        public static native function get supportsBrowseForImage():Boolean;
        public static native function get supportsAddBitmapData():Boolean;
        // TypeError 2007 for null, ArgumentError 2015 for a disposed one.
        public native function addBitmapData(bitmapData:BitmapData):void;
        // ArgumentError 2004 for options of a negative or NaN size.
        public native function browseForImage(value:CameraRollBrowseOptions = null):void;
    }
}
