// SharedObject: a named object whose `data` stays on the device between
// runs. `getLocal` finds or creates it (one instance per name and path),
// its file is read when it is created and `flush` writes it. `getRemote`
// makes one a server keeps in step over a streaming connection (`connect`,
// `send`, `fps`). The domain operations (deleteAll, getDiskUsage) come with
// the streaming connections.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "SharedObjectClass", instance = "SharedObjectObject", gc = "exact")]
    public class SharedObject extends EventDispatcher {
        // The engine's operation codes.
        public static const kConnect:uint = 0;
        public static const kSend:uint = 1;
        public static const kFlush:uint = 2;
        public static const kClose:uint = 3;
        public static const kGetSize:uint = 4;
        public static const kSetFps:uint = 5;
        public static const kClear:uint = 6;

        // An instance made this way is bound to no stored object.
        public function SharedObject();

        // TypeError 2007 for a null name; Error 2134 when the name or path
        // is refused.
        public static native function getLocal(name:String, localPath:String = null,
                                               secure:Boolean = false):SharedObject;
        // As getLocal; ArgumentError 2005 for a persistence that is neither
        // a Boolean nor a String.
        public static native function getRemote(name:String, remotePath:String = null,
                                                 persistence:Object = false,
                                                 secure:Boolean = false):SharedObject;
        public static native function get defaultObjectEncoding():uint;
        public static native function set defaultObjectEncoding(value:uint):void;

        public native function get data():Object;
        // "flushed", or Error 2130 when the engine could not write.
        public function flush(minDiskSpace:int = 0):String;
        public function close():void;
        // Error 2139 when the engine cannot connect.
        public function connect(myConnection:NetConnection, params:String = null):void;
        public function send(...arguments):void;
        public function set fps(updatesPerSecond:Number):void;
        public function clear():void;
        public function get size():uint;
        // Error 2159 on an unbound instance; ArgumentError 2008 for a value
        // other than 0 and 3.
        public native function get objectEncoding():uint;
        public native function set objectEncoding(value:uint):void;
        // The instance itself when no client is set; TypeError 2004 for a
        // value that is no object.
        public native function get client():Object;
        public native function set client(value:Object):void;
        public native function setDirty(propertyName:String):void;
        public function setProperty(propertyName:String, value:Object = null):void;
        // The engine's operation `index` with its arguments; undefined on an
        // unbound instance.
        private native function invoke(index:uint, ...args):*;
    }
}
