// ActivityEvent: a media device became active or inactive.

package zarvo.events {
    public class ActivityEvent extends Event {
        public static const ACTIVITY:String = "activity";

        private var m_activating:Boolean;

        public function ActivityEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                      activating:Boolean = false);
        override public function clone():Event;
        override public function toString():String;
        public function get activating():Boolean;
        public function set activating(value:Boolean):void;
    }
}
