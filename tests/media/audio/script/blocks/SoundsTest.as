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
}
