// MediaPromise: the bytes of a picture or clip that the camera or the
// camera roll delivers. Declared so that MediaEvent can name it; making
// one raises Error 1001 until the camera's media are built.

package zarvo.media {
    import zarvo.events.EventDispatcher;

    public class MediaPromise extends EventDispatcher {
        public function MediaPromise();
    }
}
