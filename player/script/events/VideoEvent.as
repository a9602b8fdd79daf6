// VideoEvent: how a video object is drawn now. Only the engine sets
// codecInfo. Its clone is a plain Event.

package zarvo.events {
    [API(670)]
    public class VideoEvent extends Event {
        public static const RENDER_STATE:String = "renderState";
        public static const RENDER_STATUS_UNAVAILABLE:String = "unavailable";
        public static const RENDER_STATUS_SOFTWARE:String = "software";
        public static const RENDER_STATUS_ACCELERATED:String = "accelerated";

        public const codecInfo:String;
        private var m_status:String;

        public function VideoEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                   status:String = null);
        public function get status():String;
    }
}
