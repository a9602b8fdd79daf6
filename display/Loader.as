// Loader: loads a SWF or an image from a URL or from bytes and shows it as
// its only child. The load's progress goes out through contentLoaderInfo:
// "open", "progress", "httpStatus", "init" (after the content is added),
// "complete", "unload", "ioError", "securityError", "asyncError". The
// public methods complete the LoaderContext (a new one when none is given,
// a child of the current domain when it names none, its parameters
// copied) and hand its fields to the natives; load refuses a context
// without an imageDecodingPolicy (ArgumentError, id 0). loadFilePromise
// reads the content from a file promise's stream: at once when the promise
// is synchronous, else as its events arrive.

package zarvo.display {
    import zarvo.desktop.IFilePromise;
    import zarvo.events.Event;
    import zarvo.events.IEventDispatcher;
    import zarvo.events.IOErrorEvent;
    import zarvo.events.UncaughtErrorEvents;
    import zarvo.net.URLRequest;
    import zarvo.system.ApplicationDomain;
    import zarvo.system.LoaderContext;
    import zarvo.system.SecurityDomain;
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;

    [native(class = "LoaderClass", instance = "LoaderObject", gc = "exact")]
    public class Loader extends DisplayObjectContainer {
        public function Loader();

        public function load(request:URLRequest, context:LoaderContext = null):void;
        public function loadBytes(bytes:ByteArray, context:LoaderContext = null):void;
        public function loadFilePromise(promise:IFilePromise, context:LoaderContext = null):void;
        // IOError 2029 when no load is open.
        public function close():void;
        public function unload():void;
        public function unloadAndStop(gc:Boolean = true):void;
        public function get uncaughtErrorEvents():UncaughtErrorEvents;

        // The loaded content is a Loader's only child: IllegalOperationError
        // 2069 for these.
        override public function addChild(child:DisplayObject):DisplayObject;
        override public function addChildAt(child:DisplayObject, index:int):DisplayObject;
        override public function removeChild(child:DisplayObject):DisplayObject;
        override public function removeChildAt(index:int):DisplayObject;
        override public function setChildIndex(child:DisplayObject, index:int):void;

        // A file promise's load: the asynchronous promise heard, its stream,
        // the chunk read last, and whether the load still runs.
        private var _iED:IEventDispatcher;
        private var _stream:IDataInput;
        private var _ba:ByteArray;
        private var _isPromiseLoading:Boolean;

        // Reads what the stream holds, 200000 bytes at a time, into the
        // content.
        private function promiseReadBytes():void;
        private function unregisterPromiseStreamListeners():void;
        private function onPromiseComplete(event:Event):void;
        private function onPromiseProgress(event:Event):void;
        private function onPromiseClose(event:Event):void;
        private function onPromiseIOError(event:IOErrorEvent):void;

        public native function get content():DisplayObject;
        public native function get contentLoaderInfo():LoaderInfo;

        // The context as the natives take it: the one given, or a new one,
        // with a child of the current domain when it names none.
        private function _buildLoaderContext(context:LoaderContext):LoaderContext;
        // The context's parameters become a shallow copy of themselves, each
        // name a String.
        private static function cloneParams(context:LoaderContext):void;
        private native function _load(request:URLRequest, checkPolicyFile:Boolean,
                                      applicationDomain:ApplicationDomain, securityDomain:SecurityDomain,
                                      requestedContentParent:DisplayObjectContainer, parameters:Object,
                                      deblockingFilter:Number, allowCodeImport:Boolean,
                                      imageDecodingPolicy:String):void;
        private native function _loadBytes(bytes:ByteArray, checkPolicyFile:Boolean,
                                           applicationDomain:ApplicationDomain, securityDomain:SecurityDomain,
                                           requestedContentParent:DisplayObjectContainer, parameters:Object,
                                           deblockingFilter:Number, allowCodeImport:Boolean,
                                           imageDecodingPolicy:String):void;
        private native function _loadFilePromiseStart(checkPolicyFile:Boolean,
                                                      applicationDomain:ApplicationDomain,
                                                      securityDomain:SecurityDomain,
                                                      requestedContentParent:DisplayObjectContainer,
                                                      parameters:Object, deblockingFilter:Number,
                                                      allowCodeImport:Boolean):void;
        private native function _promiseLoadProgress(bytes:ByteArray):void;
        private native function _promiseLoadCompleted():void;
        private native function _promiseLoadClose():void;
        private native function _dispatchIOErrorEvent(id:int):void;
        private native function _close():void;
        private native function _unload(stop:Boolean, gc:Boolean):void;
        // The deblocking strength of a JPEGLoaderContext, 0 for any other
        // context.
        private native function _getJPEGLoaderContextdeblockingfilter(context:*):Number;
        private native function _getUncaughtErrorEvents():UncaughtErrorEvents;
        private native function _setUncaughtErrorEvents(value:UncaughtErrorEvents):void;
    }
}
