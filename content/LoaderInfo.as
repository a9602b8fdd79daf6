// What a loaded content tells about itself and its load: one LoaderInfo per
// content, made by the engine (a Loader's contentLoaderInfo, or the root
// content's). The content's properties are there once "init" is reached.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.system.ApplicationDomain;
    import zarvo.utils.ByteArray;

    [native(class = "LoaderInfoClass", instance = "LoaderInfoObject", gc = "exact", construct = "native")]
    public class LoaderInfo extends EventDispatcher {
        public function LoaderInfo();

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
        public native function get loaderURL():String;
        public native function get loader():Loader;
        public native function get content():DisplayObject;
        public native function get applicationDomain():ApplicationDomain;
        // One dispatcher for the content and its loader to talk through.
        public native function get sharedEvents():EventDispatcher;
        // The bytes received; null, with "securityError" 2121, while the
        // loader may not read them.
        public native function get bytes():ByteArray;
    }
}
