// StageVideoAvailabilityEvent: whether stage video can be shown on the
// stage ("available" or "unavailable"). Only the engine sets reason. Its
// clone is a plain Event.

package zarvo.events {
    [API(670)]
    public class StageVideoAvailabilityEvent extends Event {
        public static const STAGE_VIDEO_AVAILABILITY:String = "stageVideoAvailability";

        public const reason:String;
        private var m_availability:String;

        public function StageVideoAvailabilityEvent(type:String, bubbles:Boolean = false,
                                                    cancelable:Boolean = false, availability:String = null);
        public function get availability():String;
    }
}
