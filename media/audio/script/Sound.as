// Sound: the bytes of one sound and the means to play them. A subclass
// bound to an embedded sound (SymbolClass) has its data from construction
// on; a Sound given a request loads from its URL.

package zarvo.media {
    import zarvo.events.EventDispatcher;
    import zarvo.net.URLRequest;
    import zarvo.utils.ByteArray;

    [Event(name = "progress", type = "zarvo.events.ProgressEvent")]
    [Event(name = "open", type = "zarvo.events.Event")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "id3", type = "zarvo.events.Event")]
    [Event(name = "complete", type = "zarvo.events.Event")]
    [Event(name = "sampleData", type = "zarvo.events.SampleDataEvent")]
    [native(class = "SoundClass", instance = "SoundObject", gc = "exact")]
    public class Sound extends EventDispatcher {
        public function Sound(stream:URLRequest = null, context:SoundLoaderContext = null);
        // TypeError 1009 when the context cannot be made.
        public function load(stream:URLRequest, context:SoundLoaderContext = null):void;
        private function _buildLoaderContext(context:SoundLoaderContext):SoundLoaderContext;
        // IllegalOperationError 2037 for a Sound that already has data.
        private native function _load(stream:URLRequest, checkPolicyFile:Boolean, bufferTime:Number):void;
        // ArgumentError 2068 for a Sound without data; null when the mixer
        // refuses another channel.
        public native function play(startTime:Number = 0, loops:int = 0,
                                    sndTransform:SoundTransform = null):SoundChannel;
        public native function extract(target:ByteArray, length:Number, startPosition:Number = -1):Number;
        public native function loadCompressedDataFromByteArray(bytes:ByteArray, bytesLength:uint):void;
        public native function loadPCMFromByteArray(bytes:ByteArray, samples:uint, format:String = "float",
                                                    stereo:Boolean = true, sampleRate:Number = 44100):void;
        // IOError 2029 when no load is in progress.
        public native function close():void;
        public native function get url():String;
        public native function get isURLInaccessible():Boolean;
        // Milliseconds.
        public native function get length():Number;
        public native function get isBuffering():Boolean;
        public native function get bytesLoaded():uint;
        public native function get bytesTotal():int;
        public native function get id3():ID3Info;
    }
}
