// CameraRoll: the device's photo library. The stand-in phone has none, so
// it can be neither browsed nor added to.

package zarvo.media {
    import zarvo.events.EventDispatcher;

    [native(class = "CameraRollClass", instance = "EventDispatcherObject", gc = "exact")]
    public class CameraRoll extends EventDispatcher {
        public function CameraRoll();
        public static native function get supportsBrowseForImage():Boolean;
        public static native function get supportsAddBitmapData():Boolean;
    }
}
