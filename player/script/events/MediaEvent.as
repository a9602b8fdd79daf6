// MediaEvent: the camera or the camera roll delivered a picture or a clip,
// as a promise of its bytes.

package zarvo.events {
    import zarvo.media.MediaPromise;

    [API(669)]
    public class MediaEvent extends Event {
        public static const COMPLETE:String = "complete";
        public static const SELECT:String = "select";

        private var m_data:MediaPromise;

        public function MediaEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                   data:MediaPromise = null);
        override public function clone():Event;
        override public function toString():String;
        public function get data():MediaPromise;
    }
}
