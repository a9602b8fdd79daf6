// NativeWindow: the application's window. On this platform the application
// has one window, which the runtime sets up at start-up; a window made by
// script stays inert. Windows cannot be managed here: every member but the
// engine's _init answers a fixed value and changes nothing.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Point;
    import zarvo.geom.Rectangle;

    [native(class = "WindowClass", instance = "WindowObject", gc = "exact")]
    public class NativeWindow extends EventDispatcher {
        public function NativeWindow(initOptions:NativeWindowInitOptions);
        private native function _init(initOptions:NativeWindowInitOptions, fromScript:Boolean):void;
        public static function get isSupported():Boolean;
        public static function get supportsMenu():Boolean;
        public static function get supportsNotification():Boolean;
        public static function get supportsTransparency():Boolean;
        public static function get systemMinSize():Point;
        public static function get systemMaxSize():Point;
        public function get stage():Stage;
        public function get bounds():Rectangle;
        public function get minSize():Point;
        public function get maxSize():Point;
        public function get menu():NativeMenu;
        public function get title():String;
        public function get displayState():String;
        public function get systemChrome():String;
        public function get type():String;
        public function get closed():Boolean;
        public function get visible():Boolean;
        public function get transparent():Boolean;
        public function get minimizable():Boolean;
        public function get maximizable():Boolean;
        public function get resizable():Boolean;
        public function get alwaysInFront():Boolean;
        public function get active():Boolean;
        public function get width():Number;
        public function get height():Number;
        public function get x():Number;
        public function get y():Number;
        public function set title(value:String):void;
        public function set bounds(value:Rectangle):void;
        public function set visible(value:Boolean):void;
        public function set minSize(value:Point):void;
        public function set maxSize(value:Point):void;
        public function set alwaysInFront(value:Boolean):void;
        public function set menu(value:NativeMenu):void;
        public function set width(value:Number):void;
        public function set height(value:Number):void;
        public function set x(value:Number):void;
        public function set y(value:Number):void;
        public function minimize():void;
        public function maximize():void;
        public function restore():void;
        public function close():void;
        public function activate():void;
        public function notifyUser(type:String):void;
        // Called by the engine.
        public function _ensureZOrder():void;
        public function startMove():Boolean;
        public function startResize(edgeOrCorner:String = "BR"):Boolean;
        public function orderToFront():Boolean;
        public function orderToBack():Boolean;
        public function orderInFrontOf(window:NativeWindow):Boolean;
        public function orderInBackOf(window:NativeWindow):Boolean;
        public function globalToScreen(globalPoint:Point):Point;
    }
}
