// LocalConnection: connections between content of one device, which script
// content cannot make on this platform: isSupported is false and every
// method does nothing. The client is kept, as script expects to read back
// what it set.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    public class LocalConnection extends EventDispatcher {
        private var stubProperties:Object;

        public function LocalConnection();

        public static function get isSupported():Boolean;
        public function connect(connectionName:String):void;
        public function close():void;
        public function send(connectionName:String, methodName:String, ...args):void;
        public function allowDomain(...domains):void;
        public function allowInsecureDomain(...domains):void;
        public function get domain():String;
        public function get client():Object;
        public function set client(value:Object):void;
        public function get isPerUser():Boolean;
        public function set isPerUser(value:Boolean):void;
    }
}
