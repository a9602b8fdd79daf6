package bench.events {
    import zarvo.events.Event;

    public class Counter {
        public var count:int;

        public function Counter();
        // count++
        public function onEvent(event:Event):void;
    }
}
