// SoundChannel: one playing of a Sound. It plays while it holds its mixer
// channel; "soundComplete" comes when the sound played to its end, never
// after stop.

package zarvo.media {
    import zarvo.events.EventDispatcher;

    [Event(name = "soundComplete", type = "zarvo.events.Event")]
    [native(class = "SoundChannelClass", instance = "SoundChannelObject", gc = "exact")]
    public final class SoundChannel extends EventDispatcher {
        public function SoundChannel();
        // Milliseconds played; after stop, the last value read.
        public native function get position():Number;
        public native function get soundTransform():SoundTransform;
        public native function set soundTransform(sndTransform:SoundTransform):void;
        public native function get leftPeak():Number;
        public native function get rightPeak():Number;
        public native function stop():void;
    }
}
