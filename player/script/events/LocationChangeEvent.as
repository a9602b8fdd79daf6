// LocationChangeEvent: a web view's page is about to change, or changed.

package zarvo.events {
    [API(669)]
    public class LocationChangeEvent extends Event {
        public static const LOCATION_CHANGE:String = "locationChange";
        public static const LOCATION_CHANGING:String = "locationChanging";

        private var m_location:String;

        public function LocationChangeEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                            location:String = null);
        override public function clone():Event;
        override public function toString():String;
        public function get location():String;
        public function set location(value:String):void;
    }
}
