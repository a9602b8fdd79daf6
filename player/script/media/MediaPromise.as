// MediaPromise: one picture or clip the camera roll or the camera
// interface delivered, as the data of a MediaEvent. A picture's promise
// carries the stream of its bytes, a clip's its file's URL and name. Only
// the engine makes them: `new` raises ArgumentError 2012.

package zarvo.media {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.IDataInput;

    [native(class = "MediaPromiseClass", instance = "MediaPromiseObject", gc = "exact")]
    public class MediaPromise extends EventDispatcher {
        // super();
        public function MediaPromise();
        public native function get relativePath():String;
        public native function get mediaType():String;
        public native function getURI():String;
        public native function getMediaStreamObject():Object;
        // The stream is read as it is encoded: true.
        public function get isAsync():Boolean;
        // The picture's stream, opened; a clip's file cannot be opened here
        // (Error 1001).
        public function open():IDataInput;
        // Closes the stream that open gave.
        public function close():void;
    }
}
