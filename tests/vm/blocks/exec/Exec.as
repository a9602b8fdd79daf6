package {
    public dynamic class Object {
        public function Object();
    }

    public dynamic class Class {
    }

    public final class String {
    }

    public final class int {
    }

    public final class uint {
    }

    public final class Boolean {
    }

    public final class Number {
    }

    [native("ExecToplevel::three")]
    public native function three(count:int, label:String, scale:Number = 1.5):Boolean;
    [native("ExecToplevel::gather")]
    public native function gather(first:Object, ...rest):uint;
    public function twice(x:Number, label:String = "n", ...rest):Number;
    public function describe(flag:Boolean):String;
}
