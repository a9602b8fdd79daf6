// What a loaded content tells about itself and its load: one LoaderInfo per
// content, made by the engine (a Loader's contentLoaderInfo, or the root
// content's). The content's properties are there once "init" is reached.

package zarvo.display {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.events.UncaughtErrorEvents;
    import zarvo.system.ApplicationDomain;
    import zarvo.utils.ByteArray;

    [native(class = "LoaderInfoClass", instance = "LoaderInfoObject", gc = "exact", construct = "native")]
    public class LoaderInfo extends EventDispatcher {
        public function LoaderInfo();

        // The LoaderInfo of the content that defined the object; null
        // unless a debugger is attached.
        public static native function getLoaderInfoByDefinition(object:Object):LoaderInfo;

        // Error 2099 before "init"; 2098 for content that is no SWF.
        public native function get swfVersion():uint;
        public native function get actionScriptVersion():uint;
        public native function get frameRate():Number;
        // Error 2099 before "init".
        public native function get width():int;
        public native function get height():int;
        // Null before "init".
        public native function get contentType():String;
        public native function get bytesLoaded():uint;
        public native function get bytesTotal():uint;
        public native function get url():String;
        public native function get isURLInaccessible():Boolean;
        public native function get loaderURL():String;
        public native function get loader():Loader;
        public native function get content():DisplayObject;
        public native function get applicationDomain():ApplicationDomain;
        // Error 2099 before "init".
        public native function get sameDomain():Boolean;
        public native function get parentAllowsChild():Boolean;
        public native function get childAllowsParent():Boolean;
        // One dispatcher for the content and its loader to talk through.
        public native function get sharedEvents():EventDispatcher;
        // The bytes received; null, with "securityError" 2121, while the
        // loader may not read them.
        public native function get bytes():ByteArray;
        // Objects the two sides of a load offer each other.
        public native function get parentSandboxBridge():Object;
        public native function set parentSandboxBridge(value:Object):void;
        public native function get childSandboxBridge():Object;
        public native function set childSandboxBridge(value:Object):void;

        // A new copy of the content's parameters on every read.
        public function get parameters():Object;
        // Made on the first read; the same object from then on.
        public function get uncaughtErrorEvents():UncaughtErrorEvents;
        // Only the engine sends a LoaderInfo's events: IllegalOperationError 2118.
        override public function dispatchEvent(event:Event):Boolean;

        private native function _getArgs():Object;
        private native function _getUncaughtErrorEvents():UncaughtErrorEvents;
        private native function _setUncaughtErrorEvents(value:UncaughtErrorEvents):void;
    }
}
