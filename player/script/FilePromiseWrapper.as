// FilePromiseWrapper: carries a content's IFilePromise to the player. It
// forwards the promise's calls and its data source's events to natives;
// the phone has no native drag or clipboard file promise, so the natives
// take their arguments and do nothing.

package zarvo.desktop {
    import zarvo.events.ErrorEvent;
    import zarvo.events.Event;
    import zarvo.events.HTTPStatusEvent;
    import zarvo.events.IEventDispatcher;
    import zarvo.events.ProgressEvent;
    import zarvo.utils.IDataInput;

    [native(class = "FilePromiseWrapperClass", instance = "FilePromiseWrapperObject", gc = "exact")]
    public class FilePromiseWrapper {
        private var _filePromise:IFilePromise;
        private var _dataSource:IDataInput;

        // Hands the natives the five calls of the promise, bound to the
        // wrapper: open, close, reportError, relativePath, isAsync.
        public function FilePromiseWrapper(filePromise:IFilePromise);
        public function get filePromise():IFilePromise;

        public function open():IDataInput;
        public function close():void;
        public function reportError(e:ErrorEvent):void;
        public function relativePath():String;
        public function isAsync():Boolean;

        private function onDataSourceEvent(e:Event):void;
        private function onDataSourceProgress(e:ProgressEvent):void;
        private function onDataSourceIOError(e:ErrorEvent):void;
        private function onDataSourceSecurityError(e:ErrorEvent):void;
        private function onHTTPStatus(e:HTTPStatusEvent):void;

        private native function nativeInitMethodClosures(open:Function, close:Function, reportError:Function,
                                                         relativePath:Function, isAsync:Function):void;
        private native function nativeOnDataSourceEvent(type:String):void;
        private native function nativeOnDataSourceProgress(bytesLoaded:int, bytesTotal:int):void;
        private native function nativeOnDataSourceIOError(text:String, errorID:int, e:ErrorEvent):void;
        private native function nativeOnDataSourceSecurityError(text:String, errorID:int, e:ErrorEvent):void;
        private native function nativeOnHTTPStatus(status:int, e:Event):void;
    }
}
