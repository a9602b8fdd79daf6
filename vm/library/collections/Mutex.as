// Mutual exclusion and waiting between workers, and the memory intrinsics
// that go with shared memory.

package zarvo.concurrent {
    [API(684)]
    [native(class = "MutexClass", instance = "MutexObject")]
    public final class Mutex {
        // Hands over to ctor, which sets up the lock or raises its error.
        public function Mutex();

        public native function lock():void;
        public native function tryLock():Boolean;
        public native function unlock():void;
        private native function ctor():void;
        public static native function get isSupported():Boolean;
    }

    [API(684)]
    [native(class = "ConditionClass", instance = "ConditionObject")]
    public final class Condition {
        public function Condition(mutex:Mutex);

        public native function get mutex():Mutex;
        public native function wait(timeout:Number = -1):Boolean;
        public native function notify():void;
        public native function notifyAll():void;
        private native function ctor(mutex:Mutex):void;
        public static native function get isSupported():Boolean;
    }
}

package avm2.intrinsics.memory {
    [native("Toplevel::mfence")]
    public native function mfence():void;
    // Compares and swaps the 32-bit integer of the domain memory at addr.
    [native("Toplevel::casi32")]
    public native function casi32(addr:int, expectedVal:int, newVal:int):int;
}
