// DNSResolverEvent: the records a name lookup found.

package zarvo.events {
    [API(668)]
    public class DNSResolverEvent extends Event {
        public static const LOOKUP:String = "lookup";

        private var _host:String = "";
        private var _resourceRecords:Array = null;

        public function DNSResolverEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                         host:String = "", resourceRecords:Array = null);
        override public function clone():Event;
        override public function toString():String;
        public function get host():String;
        public function set host(value:String):void;
        public function get resourceRecords():Array;
        public function set resourceRecords(value:Array):void;
    }
}
