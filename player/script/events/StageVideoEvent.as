// StageVideoEvent: how a stage video is drawn now. Only the engine sets
// codecInfo. Its clone is a plain Event.

package zarvo.events {
    [API(667)]
    public class StageVideoEvent extends Event {
        public static const RENDER_STATE:String = "renderState";
        [Deprecated(replacement = "zarvo.media.VideoStatus.UNAVAILABLE")]
        public static const RENDER_STATUS_UNAVAILABLE:String = "unavailable";
        [Deprecated(replacement = "zarvo.media.VideoStatus.SOFTWARE")]
        public static const RENDER_STATUS_SOFTWARE:String = "software";
        [Deprecated(replacement = "zarvo.media.VideoStatus.ACCELERATED")]
        public static const RENDER_STATUS_ACCELERATED:String = "accelerated";

        public const codecInfo:String;
        private var m_status:String;
        private var m_colorSpace:String;

        public function StageVideoEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                        status:String = null, colorSpace:String = null);
        public function get status():String;
        public function get colorSpace():String;
    }
}
