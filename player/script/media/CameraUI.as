// CameraUI: the device's own camera interface. launch("image") takes a
// photo, launch("video") records a clip; "complete" brings its
// MediaPromise, "cancel" a cancel, and "error" says "unavailable" (2014)
// without a camera or "busy" (2041) while another capture is open. Only
// application content may make one (SecurityError 3205).

package zarvo.media {
    import zarvo.events.EventDispatcher;

    [Event(name = "cancel", type = "zarvo.events.Event")]
    [Event(name = "error", type = "zarvo.events.ErrorEvent")]
    [Event(name = "complete", type = "zarvo.events.MediaEvent")]
    [native(class = "CameraUIClass", instance = "CameraUIObject", gc = "exact")]
    public class CameraUI extends EventDispatcher {
        // super(); the platform object; the sandbox check.
        public function CameraUI();
        public static native function get isSupported():Boolean;
        // "image" or "video", else ArgumentError 2004.
        public function launch(requestedMediaType:String):void;
        private native function internalLaunch(requestedMediaType:String):void;
    }
}
