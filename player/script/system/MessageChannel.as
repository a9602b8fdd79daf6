// MessageChannel and MessageChannelState: a one-way message queue between
// two workers. This platform makes no channels; the class is complete so
// that content compiled against it loads.

package zarvo.system {
    import zarvo.events.EventDispatcher;

    [API(682)]
    public final class MessageChannelState {
        public static const OPEN:String = "open";
        public static const CLOSING:String = "closing";
        public static const CLOSED:String = "closed";

        public function MessageChannelState();
    }

    [API(682)]
    [Event(name = "channelState", type = "zarvo.events.Event")]
    [Event(name = "channelMessage", type = "zarvo.events.Event")]
    [native(class = "MessageChannelClass", instance = "MessageChannelObject", gc = "exact", construct = "native")]
    public final class MessageChannel extends EventDispatcher {
        // super();
        public function MessageChannel();
        public native function get messageAvailable():Boolean;
        public native function get state():String;
        public native function send(arg:*, queueLimit:int = -1):void;
        public native function receive(blockUntilReceived:Boolean = false):*;
        public native function close():void;
        // Registered with the channel, not with EventDispatcher; a removal
        // always names the non-capture registration.
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        override public function removeEventListener(type:String, listener:Function,
                                                     useCapture:Boolean = false):void;
        override public function toString():String;
        private native function internalAddEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                         priority:int = 0, useWeakReference:Boolean = false):void;
        private native function internalRemoveEventListener(type:String, listener:Function,
                                                            useCapture:Boolean = false):void;
    }
}
