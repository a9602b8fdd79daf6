// The shader classes: a shader's byte code and the data, inputs and
// parameters read from it, and the job that runs a shader over pixels.
// ShaderData keeps the byte code unread: a job runs only the program a
// compiler makes of it, and the player carries none.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "ShaderDataClass", instance = "ShaderDataObject", gc = "exact")]
    public final dynamic class ShaderData {
        public function ShaderData(byteCode:ByteArray);
        private native function _setByteCode(byteCode:ByteArray):void;
    }

    [native(class = "ShaderClass", instance = "ShaderObject", gc = "exact")]
    public class Shader {
        public function Shader(code:ByteArray = null);
        public function set byteCode(code:ByteArray):void;
        public native function get data():ShaderData;
        public native function set data(p:ShaderData):void;
        public native function get precisionHint():String;
        public native function set precisionHint(p:String):void;
    }

    [native(class = "ShaderInputClass", instance = "ShaderInputObject", gc = "exact")]
    public final dynamic class ShaderInput {
        public function ShaderInput();
        public native function get input():Object;
        public native function set input(input:Object):void;
        public native function get width():int;
        public native function set width(value:int):void;
        public native function get height():int;
        public native function set height(value:int):void;
        public native function get channels():int;
        public native function get index():int;
    }

    [native(class = "ShaderParameterClass", instance = "ShaderParameterObject", gc = "exact")]
    public final dynamic class ShaderParameter {
        public function ShaderParameter();
        public native function get value():Array;
        public native function set value(v:Array):void;
        public native function get type():String;
        public native function get index():int;
    }

    [native(class = "ShaderJobClass", instance = "ShaderJobObject", gc = "exact")]
    public class ShaderJob extends EventDispatcher {
        public function ShaderJob(shader:Shader = null, target:Object = null, width:int = 0, height:int = 0);
        public native function start(waitForCompletion:Boolean = false):void;
        public native function cancel():void;
        public native function get shader():Shader;
        public native function set shader(s:Shader):void;
        public native function get target():Object;
        public native function set target(s:Object):void;
        public native function get width():int;
        public native function set width(v:int):void;
        public native function get height():int;
        public native function set height(v:int):void;
        public native function get progress():Number;
    }
}
