// NetStream: a media stream over a NetConnection. Its script code is a thin
// layer: the creation handshake with the server, public commands turned
// into named remote calls, and the engine's properties read and written
// through numbered commands. The engine stream behind it is not built: the
// natives keep the commands that reach them and the connection checks of
// the constructor; every other native raises Error 1001 (see
// NetStreamObject.h).

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.events.NetStatusEvent;
    import zarvo.media.Microphone;
    import zarvo.media.SoundTransform;
    import zarvo.utils.ByteArray;

    [Event(name = "netStatus", type = "zarvo.events.NetStatusEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "asyncError", type = "zarvo.events.AsyncErrorEvent")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [Event(name = "mediaTypeData", type = "zarvo.events.NetDataEvent")]
    [Event(name = "onPlayStatus", type = "")]
    [Event(name = "onCuePoint", type = "")]
    [Event(name = "onTextData", type = "")]
    [Event(name = "onImageData", type = "")]
    [Event(name = "onMetaData", type = "")]
    [Event(name = "onXMPData", type = "")]
    [Event(name = "onSeekPoint", type = "")]
    [native(class = "NetStreamClass", instance = "NetStreamObject", gc = "exact")]
    public class NetStream extends EventDispatcher {
        // The engine stream's commands.
        private static const kClose:uint = 0;
        private static const kAttachAudio:uint = 1;
        private static const kAttachVideo:uint = 2;
        private static const kSend:uint = 3;
        private static const kSetBufferTime:uint = 4;
        private static const kCall:uint = 202;
        private static const kGetTime:uint = 300;
        private static const kGetCurrentFps:uint = 301;
        private static const kGetBufferTime:uint = 302;
        private static const kGetBufferLength:uint = 303;
        private static const kGetLiveDelay:uint = 304;
        private static const kGetBytesLoaded:uint = 305;
        private static const kGetBytesTotal:uint = 306;
        private static const kGetTotalFrames:uint = 307;
        private static const kSetTotalFrames:uint = 308;
        private static const kGetVideoCodecID:uint = 311;
        private static const kSetVideoCodecID:uint = 312;
        private static const kGetAudioCodecID:uint = 313;
        private static const kSetAudioCodecID:uint = 314;
        private static const kGetFarID:uint = 340;
        private static const kGetNearNonce:uint = 341;
        private static const kGetFarNonce:uint = 342;
        private static const kGetInfo:uint = 343;
        private static const kGetMulticastInfo:uint = 344;
        private static const kAttach:uint = 345;
        private static const kGetMaxPauseBufferTime:uint = 400;
        private static const kSetMaxPauseBufferTime:uint = 401;
        private static const kGetBufferTimeMax:uint = 410;
        private static const kSetBufferTimeMax:uint = 411;
        private static const kGetBackBufferTime:uint = 450;
        private static const kSetBackBufferTime:uint = 451;
        private static const kGetBackBufferLength:uint = 452;
        private static const kStep:uint = 453;
        private static const kGetInBufferSeek:uint = 454;
        private static const kSetInBufferSeek:uint = 455;

        public static const DIRECT_CONNECTIONS:String = "directConnections";
        public static const CONNECT_TO_QTL:String = "connectToQTL";

        public function NetStream(connection:NetConnection, peerID:String = "connectToQTL");

        [API(674)]
        public native function dispose():void;
        public native function play(...arguments):void;
        [API(662)]
        public native function play2(param:NetStreamPlayOptions):void;
        [API(663)]
        public native function preloadEmbeddedData(param:NetStreamPlayOptions):void;
        [API(667)]
        public native function appendBytes(bytes:ByteArray):void;
        [API(667)]
        public native function appendBytesAction(netStreamAppendBytesAction:String):void;

        public function publish(name:String = null, type:String = null):void;
        public function seek(offset:Number):void;
        public function pause():void;
        public function resume():void;
        public function togglePause():void;
        public function receiveAudio(flag:Boolean):void;
        public function receiveVideo(flag:Boolean):void;
        public function receiveVideoFPS(FPS:Number):void;
        [API(667)]
        public function step(frames:int):void;
        public function send(handlerName:String, ...arguments):void;
        public function attachAudio(microphone:Microphone):void;
        // The camera class is not built: the parameter is untyped.
        public function attachCamera(theCamera:Object, snapshotMilliseconds:int = -1):void;
        public function close():void;
        [API(667)]
        public function attach(connection:NetConnection):void;
        [API(662)]
        public function onPeerConnect(subscriber:NetStream):Boolean;

        public function get time():Number;
        public function get currentFPS():Number;
        public function get bufferLength():Number;
        public function get liveDelay():Number;
        public function get bytesLoaded():uint;
        public function get bytesTotal():uint;
        public function get decodedFrames():uint;
        public function get videoCodec():uint;
        public function get audioCodec():uint;
        public function get bufferTime():Number;
        public function set bufferTime(bufferTime:Number):void;
        [API(662)]
        public function get maxPauseBufferTime():Number;
        [API(662)]
        public function set maxPauseBufferTime(pauseBufferTime:Number):void;
        [API(667)]
        public function get bufferTimeMax():Number;
        [API(667)]
        public function set bufferTimeMax(bufferTimeMax:Number):void;
        [API(667)]
        public function get backBufferTime():Number;
        [API(667)]
        public function set backBufferTime(backBufferTime:Number):void;
        [API(667)]
        public function get backBufferLength():Number;
        [API(667)]
        public function get inBufferSeek():Boolean;
        [API(667)]
        public function set inBufferSeek(value:Boolean):void;

        // The stream itself while no client is set; TypeError 2004 for a
        // value that is no object.
        public native function get client():Object;
        public native function set client(object:Object):void;
        [API(662)]
        public native function get peerStreams():Array;
        // Error 2154 without a stream engine; the info object itself is
        // not built (Error 1001).
        [API(662)]
        public native function get info():NetStreamInfo;
        [API(667)]
        public native function get multicastInfo():NetStreamMulticastInfo;
        public native function get objectEncoding():uint;
        [API(662)]
        public native function get farID():String;
        [API(662)]
        public native function get nearNonce():String;
        [API(662)]
        public native function get farNonce():String;
        public native function get soundTransform():SoundTransform;
        public native function set soundTransform(sndTransform:SoundTransform):void;
        public native function get checkPolicyFile():Boolean;
        public native function set checkPolicyFile(state:Boolean):void;
        public native function get useHardwareDecoder():Boolean;
        public native function set useHardwareDecoder(v:Boolean):void;
        [API(680)]
        public native function get useJitterBuffer():Boolean;
        [API(680)]
        public native function set useJitterBuffer(value:Boolean):void;
        // The video settings classes are not built: the value is untyped.
        [API(674)]
        public native function get videoStreamSettings():Object;
        [API(674)]
        public native function set videoStreamSettings(settings:Object):void;
        [API(667)]
        public native function get multicastPushNeighborLimit():Number;
        [API(667)]
        public native function set multicastPushNeighborLimit(neighbors:Number):void;
        [API(667)]
        public native function get multicastWindowDuration():Number;
        [API(667)]
        public native function set multicastWindowDuration(seconds:Number):void;
        [API(667)]
        public native function get multicastRelayMarginDuration():Number;
        [API(667)]
        public native function set multicastRelayMarginDuration(seconds:Number):void;
        [API(667)]
        public native function get multicastAvailabilityUpdatePeriod():Number;
        [API(667)]
        public native function set multicastAvailabilityUpdatePeriod(seconds:Number):void;
        [API(667)]
        public native function get multicastFetchPeriod():Number;
        [API(667)]
        public native function set multicastFetchPeriod(seconds:Number):void;
        [API(667)]
        public native function get multicastAvailabilitySendToAll():Boolean;
        [API(667)]
        public native function set multicastAvailabilitySendToAll(value:Boolean):void;
        [API(667)]
        public native function get audioReliable():Boolean;
        [API(667)]
        public native function set audioReliable(reliable:Boolean):void;
        [API(667)]
        public native function get videoReliable():Boolean;
        [API(667)]
        public native function set videoReliable(reliable:Boolean):void;
        [API(667)]
        public native function get dataReliable():Boolean;
        [API(667)]
        public native function set dataReliable(reliable:Boolean):void;
        [API(667)]
        public native function get audioSampleAccess():Boolean;
        [API(667)]
        public native function set audioSampleAccess(reliable:Boolean):void;
        [API(667)]
        public native function get videoSampleAccess():Boolean;
        [API(667)]
        public native function set videoSampleAccess(reliable:Boolean):void;

        private native function ctor(connection:NetConnection, peerID:String):void;
        private native function onResult(streamId:int):void;
        private function onStatus(info:*):void;
        private function call(stream:NetStream, command:String, responder:Responder, ...arguments):void;
        private static function createOnPlayStatusCompleteObject():Object;
        private native function invoke(code:uint, ...arguments):*;
        private native function invokeWithArgsArray(code:uint, arguments:Array):*;
    }
}
