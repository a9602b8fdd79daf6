// NetConnection: a two-way connection to a streaming or remoting server, or
// a peer-to-peer endpoint, on which streams and groups are made. Its script
// code only forwards: calls and headers travel as argument arrays with a
// command code, closing is a command. The engine connection behind it is
// not built: the natives keep what reaches them (see NetConnectionObject.h).

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [Event(name = "netStatus", type = "zarvo.events.NetStatusEvent")]
    [Event(name = "securityError", type = "zarvo.events.SecurityErrorEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "asyncError", type = "zarvo.events.AsyncErrorEvent")]
    [native(class = "NetConnectionClass", instance = "NetConnectionObject", gc = "exact")]
    public class NetConnection extends EventDispatcher {
        // The engine connection's commands.
        private static const kConnect:uint = 0;
        private static const kClose:uint = 1;
        private static const kCall:uint = 2;
        private static const kAddHeader:uint = 3;
        private static const kGetConnectedProxyType:uint = 4;
        private static const kGetUsingTLS:uint = 5;
        private static const kGetProtocol:uint = 6;
        private static const kGetNearID:uint = 7;
        private static const kGetFarID:uint = 8;
        private static const kGetNearNonce:uint = 9;
        private static const kGetFarNonce:uint = 10;

        public function NetConnection();

        public static native function get defaultObjectEncoding():uint;
        public static native function set defaultObjectEncoding(version:uint):void;

        public native function connect(command:String, ...arguments):void;
        public function call(command:String, responder:Responder, ...arguments):void;
        [Inspectable(environment = "none")]
        public function addHeader(operation:String, mustUnderstand:Boolean = false, param:Object = null):void;
        public function close():void;

        public native function get connected():Boolean;
        public native function get uri():String;
        public native function get connectedProxyType():String;
        public native function get usingTLS():Boolean;
        [API(662)]
        public native function get protocol():String;
        [API(662)]
        public native function get nearID():String;
        [API(662)]
        public native function get farID():String;
        [API(662)]
        public native function get nearNonce():String;
        [API(662)]
        public native function get farNonce():String;
        [API(662)]
        public native function get unconnectedPeerStreams():Array;
        [API(671)]
        public native function get httpIdleTimeout():Number;
        // RangeError 2006 below 0; NaN reaches the engine.
        [API(671)]
        public function set httpIdleTimeout(timeout:Number):void;

        // The connection itself while no client is set; TypeError 2004 for
        // null.
        public native function get client():Object;
        public native function set client(object:Object):void;
        public native function get objectEncoding():uint;
        public native function set objectEncoding(version:uint):void;
        public native function get proxyType():String;
        public native function set proxyType(ptype:String):void;
        [API(662)]
        public native function get maxPeerConnections():uint;
        [API(662)]
        public native function set maxPeerConnections(maxPeers:uint):void;

        private native function invoke(code:uint, ...arguments):*;
        private native function invokeWithArgsArray(code:uint, arguments:Array):*;
        private native function _SetHTTPIdleTimeout(timeout:Number):void;
    }
}
