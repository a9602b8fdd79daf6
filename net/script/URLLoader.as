// URLLoader: a whole resource downloaded through a private URLStream and
// handed over as text, bytes or URLVariables (dataFormat). The stream's
// events are passed on; "progress" also updates the byte counts, and
// "complete" and "ioError" first fill `data` from the bytes received.

package zarvo.net {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.events.ProgressEvent;

    [native(class = "URLLoaderClass", instance = "URLLoaderObject", gc = "exact")]
    public class URLLoader extends EventDispatcher {
        public var bytesLoaded:uint;
        public var bytesTotal:uint;
        public var data:*;
        // "text", "binary" or "variables"; any other word gives text.
        public var dataFormat:String;
        private var stream:URLStream;

        public function URLLoader(request:URLRequest = null);
        public function load(request:URLRequest):void;
        // IOError 2029 without an open load.
        public function close():void;
        // "httpResponseStatus" listeners also make the stream deliver the
        // body of any response.
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        private function redirectEvent(event:Event):void;
        private function onProgress(event:ProgressEvent):void;
        private function onComplete(event:Event):void;
    }
}
