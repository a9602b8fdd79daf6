// StageVideoAvailabilityEvent: whether stage video can be shown on the
// stage ("available" or "unavailable") and why.

package zarvo.events {
    public class StageVideoAvailabilityEvent extends Event {
        public static const STAGE_VIDEO_AVAILABILITY:String = "stageVideoAvailability";

        private var m_availability:String;
        private var m_reason:String;

        // The reason is the player's own: script leaves it null.
        public function StageVideoAvailabilityEvent(type:String, bubbles:Boolean = false,
                                                    cancelable:Boolean = false, availability:String = null,
                                                    reason:String = null);
        override public function clone():Event;
        override public function toString():String;
        public function get availability():String;
        public function get reason():String;
    }
}
