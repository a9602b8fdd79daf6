package mediatest.sounds {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.media.Sound;

    // What the tests keep alive between calls.
    public var kept:Array;

    // A sound class as the game writes them: bound to a sound character by
    // the content, made without arguments.
    public class BoundSound extends Sound {
        // super();
        public function BoundSound();
    }

    // Counts the "soundComplete" events of the channels it listens to.
    public class CompletionCounter {
        public var count:int;

        public function CompletionCounter();
        // count++;
        public function heard(event:Event):void;
        // channel.addEventListener("soundComplete", heard);
        public function listen(channel:EventDispatcher):void;
        // target.addEventListener(type, heard);
        public function listenFor(target:EventDispatcher, type:String):void;
    }

    // Keeps every event it hears, in order.
    public class EventLog {
        public var events:Array;

        // events = [];
        public function EventLog();
        // events.push(event);
        public function heard(event:Event):void;
        // target.addEventListener(type, heard);
        public function listenFor(target:EventDispatcher, type:String):void;
    }

    // A "sampleData" listener: each of its first `limit` requests gets
    // `frames` stereo frames of `value`; later ones get nothing.
    public class SampleWriter {
        public var frames:int;
        public var value:Number;
        public var limit:int;
        public var requests:int;
        public var lastPosition:Number;

        public function SampleWriter(frames:int, value:Number, limit:int);
        // requests++; lastPosition = event.position; and the frames.
        public function heard(event:Event):void;
        // sound.addEventListener("sampleData", heard);
        public function listen(sound:EventDispatcher):void;
    }

    // What a microphone tells its listeners: "activity" (split by
    // activating), "sampleData" (events, bytes, last position) and "error"
    // (count, last text).
    public class MicrophoneLog {
        public var activations:int;
        public var deactivations:int;
        public var sampleEvents:int;
        public var sampleBytes:int;
        public var lastPosition:Number;
        public var errors:int;
        public var lastErrorText:String;

        public function MicrophoneLog();
        public function heard(event:Event):void;
        // Listens for the three types.
        public function listen(microphone:EventDispatcher):void;
        // microphone.setLoopBack(state), from content code.
        public function loopBack(microphone:Object, state:Boolean):void;
    }
}
