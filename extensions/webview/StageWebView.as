// StageWebView: web content shown in a native view that floats over the
// stage in a view port of stage pixels, outside the display list. Loads,
// navigation and focus come back as events. After dispose every member
// raises ArgumentError 2004.

package zarvo.media {
    import zarvo.display.BitmapData;
    import zarvo.display.Stage;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    [native(class = "StageWebViewClass", instance = "StageWebViewObject", gc = "exact")]
    [Event(name = "focusOut", type = "zarvo.events.FocusEvent")]
    [Event(name = "focusIn", type = "zarvo.events.FocusEvent")]
    [Event(name = "error", type = "zarvo.events.ErrorEvent")]
    [Event(name = "complete", type = "zarvo.events.Event")]
    [Event(name = "locationChanging", type = "zarvo.events.LocationChangeEvent")]
    [Event(name = "locationChange", type = "zarvo.events.LocationChangeEvent")]
    public final class StageWebView extends EventDispatcher {
        // super(); init(useNative);
        public function StageWebView(useNative:Boolean = false);

        public static native function get isSupported():Boolean;
        public native function loadURL(url:String):void;
        public native function loadString(text:String, mimeType:String = "text/html"):void;
        public native function stop():void;
        public native function reload():void;
        public native function historyBack():void;
        public native function historyForward():void;
        public native function get isHistoryBackEnabled():Boolean;
        public native function get isHistoryForwardEnabled():Boolean;
        public native function get location():String;
        public native function get title():String;
        public native function get viewPort():Rectangle;
        public native function set viewPort(rect:Rectangle):void;
        public native function get stage():Stage;
        public native function set stage(value:Stage):void;
        public native function dispose():void;
        public native function assignFocus(direction:String = "none"):void;
        public native function drawViewPortToBitmapData(bitmap:BitmapData):void;

        private native function init(useNative:Boolean):void;
    }
}
