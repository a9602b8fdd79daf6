// NetFilterEvent: the header and body bytes of a media message that a
// filter may rewrite. Its text names it "NetTransformEvent".

package zarvo.events {
    import zarvo.utils.ByteArray;

    public class NetFilterEvent extends Event {
        public var header:ByteArray;
        public var data:ByteArray;

        public function NetFilterEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                       header:ByteArray = null, data:ByteArray = null);
        override public function clone():Event;
        override public function toString():String;
    }
}
