// NetStreamPlayOptions: what play2 and preloadEmbeddedData are told; the
// engine reads its fields by name, and content may add its own.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    public dynamic class NetStreamPlayOptions extends EventDispatcher {
        public var streamName:String;
        public var oldStreamName:String;
        public var start:Number;
        public var len:Number;
        [API(667)]
        public var offset:Number;
        public var transition:String;

        public function NetStreamPlayOptions();
    }
}
