// The application: the one NativeApplication object of a player, which the
// engine makes and tells the runtime's version. On the phone most desktop
// features answer "not supported": no windows, no menus, no exiting by
// script.

package zarvo.desktop {
    import zarvo.display.NativeMenu;
    import zarvo.display.NativeWindow;
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.utils.Timer;

    [native(class = "NativeApplicationClass", instance = "NativeApplicationObject", gc = "exact", construct = "native")]
    public final class NativeApplication extends EventDispatcher {
        public function NativeApplication();

        public static native function get nativeApplication():NativeApplication;
        public static native function get supportsMenu():Boolean;
        public static native function get supportsDockIcon():Boolean;
        public static native function get supportsSystemTrayIcon():Boolean;
        public static native function get supportsDefaultApplication():Boolean;
        public static native function get supportsStartAtLogin():Boolean;

        public native function get applicationID():String;
        public native function get publisherID():String;
        // The descriptor as the runtime read it at its start.
        public native function get applicationDescriptor():XML;
        public native function get runtimeVersion():String;
        public native function get runtimePatchLevel():uint;
        public native function get systemIdleMode():String;
        public native function set systemIdleMode(mode:String):void;
        public native function get idleThreshold():int;
        public native function set idleThreshold(value:int):void;
        public native function get autoExit():Boolean;
        public native function set autoExit(value:Boolean):void;
        public native function exit(errorCode:int = 0):void;
        public native function get startAtLogin():Boolean;
        public native function set startAtLogin(value:Boolean):void;
        public native function get openedWindows():Array;
        public native function get timeSinceLastUserInput():int;
        // The phone has no application menu: null, also after a set.
        public native function get menu():NativeMenu;
        public native function set menu(value:NativeMenu):void;
        public native function copy():Boolean;
        public native function cut():Boolean;
        public native function paste():Boolean;
        public native function clear():Boolean;
        public native function selectAll():Boolean;
        // Brings the window forward: the given one, else the last visible
        // one of the application's windows.
        public function activate(window:NativeWindow = null):void;
        private native function _activate(window:NativeWindow):void;

        // Invoke events dispatched before a listener came are kept: a new
        // "invoke" or "browserInvoke" listener, and only it, hears every one
        // of them, in order, on the next timer tick.
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        override public function dispatchEvent(event:Event):Boolean;
        // The last "userIdle" listener to go stops the presence check.
        override public function removeEventListener(type:String, listener:Function,
                                                     useCapture:Boolean = false):void;

        // Running while anyone listens for "userIdle": it compares the time
        // since the user's last input with the idle threshold.
        private var presenceChangeTimer:Timer;
        private function onCheckForPresenceChange(event:Event):void;

        // Running while network changes come in close together.
        private var networkChangeTimer:Timer;
        // A burst of network changes gives one "networkChange", 2 seconds
        // after the last of them.
        private function onNetworkChange():void {
            function (event:Event):void;
        }
    }
}
