package playertest.limits {
    import zarvo.errors.ScriptTimeoutError;
    import zarvo.errors.StackOverflowError;

    // try { while (true) {} } catch (e:ScriptTimeoutError) { <noted> }
    // try { while (true) {} } catch (e:Error) { <noted> }
    public function spinTwice():void;
    // return n < 0 ? n : descend(n + 1) + 1;  (no end before the stack's)
    public function descend(n:int):int;
    // try { descend(0); return null; } catch (e:StackOverflowError) { return e; }
    public function overflow():StackOverflowError;
}
