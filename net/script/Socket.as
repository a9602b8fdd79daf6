// Socket: a TCP connection of script. `connect` passes the player's socket
// security check (socket policy files) before the connection is made; a
// script timer reports a connection that is not made in time. Reads and
// writes are typed, in the chosen byte order and object encoding.

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.events.SecurityErrorEvent;
    import zarvo.events.TimerEvent;
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;
    import zarvo.utils.IDataOutput;
    import zarvo.utils.Timer;

    [native(class = "SocketClass", instance = "SocketObject", gc = "exact")]
    [Event(name = "connect", type = "zarvo.events.Event")]
    [Event(name = "close", type = "zarvo.events.Event")]
    [Event(name = "socketData", type = "zarvo.events.ProgressEvent")]
    [Event(name = "outputProgress", type = "zarvo.events.OutputProgressEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "securityError", type = "zarvo.events.SecurityErrorEvent")]
    public class Socket extends EventDispatcher implements IDataInput, IDataOutput {
        private var _timeout:uint;
        private var _timeoutTimer:Timer;
        private var _timeoutEvent:SecurityErrorEvent;

        // super(); _init(); connect(host, port) when given a host.
        public function Socket(host:String = null, port:int = 0);
        // The timer is made once, with a time-out of 20000 ms.
        private function _init():void;
        private function onTimeout(event:TimerEvent):void;
        public function connect(host:String, port:int):void;
        public function close():void;
        public function get timeout():uint;
        // Below 250 ms reads as 250; the running timer is left alone.
        public function set timeout(value:uint):void;

        public native function get connected():Boolean;
        public native function get bytesAvailable():uint;
        public native function get bytesPending():uint;
        public native function flush():void;
        private native function internalClose():void;
        private native function internalConnect(host:String, port:int):void;
        private native function internalGetSecurityErrorMessage(host:String, port:int):String;
        private native function didFailureOccur():Boolean;
        private native function wasCalledByAppContent(version:String):Boolean;
        private native function OnError():void;

        public native function readBytes(bytes:ByteArray, offset:uint = 0, length:uint = 0):void;
        public native function readBoolean():Boolean;
        public native function readByte():int;
        public native function readUnsignedByte():uint;
        public native function readShort():int;
        public native function readUnsignedShort():uint;
        public native function readInt():int;
        public native function readUnsignedInt():uint;
        public native function readFloat():Number;
        public native function readDouble():Number;
        public native function readMultiByte(length:uint, charSet:String):String;
        public native function readUTF():String;
        public native function readUTFBytes(length:uint):String;
        public native function readObject():*;
        public native function writeBytes(bytes:ByteArray, offset:uint = 0, length:uint = 0):void;
        public native function writeBoolean(value:Boolean):void;
        public native function writeByte(value:int):void;
        public native function writeShort(value:int):void;
        public native function writeInt(value:int):void;
        public native function writeUnsignedInt(value:uint):void;
        public native function writeFloat(value:Number):void;
        public native function writeDouble(value:Number):void;
        public native function writeMultiByte(value:String, charSet:String):void;
        public native function writeUTF(value:String):void;
        public native function writeUTFBytes(value:String):void;
        public native function writeObject(object:*):void;
        public native function get objectEncoding():uint;
        // 0 or 3, else ArgumentError 2008.
        public native function set objectEncoding(version:uint):void;
        public native function get endian():String;
        // "bigEndian" or "littleEndian", else ArgumentError 2008.
        public native function set endian(type:String):void;
        // Application content only (SecurityError 3205 otherwise).
        public native function get localAddress():String;
        public native function get localPort():int;
        public native function get remoteAddress():String;
        public native function get remotePort():int;
    }
}
