// The sampler package: the sample classes and the functions that read the
// VM's sampler. Without a sampler every native answers its neutral value;
// the script-side functions are the thin layer over them.

package zarvo.sampler {
    public class Sample {
        public var time:Number;
        public var stack:Array;

        public function Sample();
    }

    // The sampled object is held weakly by the engine side
    // (NewObjectSampleObject), with the size the sampler recorded.
    [native(class = "NewObjectSampleClass", instance = "NewObjectSampleObject", gc = "exact")]
    public final class NewObjectSample extends Sample {
        public var id:Number;
        public var type:Class;

        public function NewObjectSample();
        public native function get object():*;
        public native function get size():Number;
    }

    public final class DeleteObjectSample extends Sample {
        public var id:Number;
        public var size:Number;

        public function DeleteObjectSample();
    }

    public final class StackFrame {
        public var name:String;
        public var file:String;
        public var line:uint;
        public var scriptID:Number;

        public function StackFrame();
    }

    // The classes the sample reader instantiates, handed to it by
    // getSamples.
    internal final class ClassFactory {
        public static const StackFrameClass:Class;
        public static const SampleClass:Class;
        public static const DeleteObjectSampleClass:Class;
        public static const NewObjectSampleClass:Class;

        public function ClassFactory();
    }

    [native("PlayerToplevel::startSampling")]
    public native function startSampling():void;
    [native("PlayerToplevel::stopSampling")]
    public native function stopSampling():void;
    [native("PlayerToplevel::pauseSampling")]
    public native function pauseSampling():void;
    [native("PlayerToplevel::clearSamples")]
    public native function clearSamples():void;
    [native("PlayerToplevel::sampleInternalAllocs")]
    public native function sampleInternalAllocs(b:Boolean):void;
    [native("PlayerToplevel::setSamplerCallbackNative")]
    public native function _setSamplerCallback(f:Function):void;
    [native("PlayerToplevel::getSampleCount")]
    public native function getSampleCount():Number;
    [native("PlayerToplevel::getSamplesNative")]
    public native function _getSamples(cf:Class):Object;
    [native("PlayerToplevel::getSize")]
    public native function getSize(o:*):Number;
    [native("PlayerToplevel::getMemberNames")]
    public native function getMemberNames(o:Object, instanceNames:Boolean = false):Object;
    [native("PlayerToplevel::getInvocationCountNative")]
    public native function _getInvocationCount(obj:Object, qname:QName, kind:uint):Number;
    [native("PlayerToplevel::isGetterSetter")]
    public native function isGetterSetter(obj:Object, qname:QName):Boolean;
    [native("PlayerToplevel::getLexicalScopes")]
    public native function getLexicalScopes(f:Function):Array;
    [native("PlayerToplevel::getSavedThis")]
    public native function getSavedThis(f:Function):Object;
    [native("PlayerToplevel::getMasterString")]
    public native function getMasterString(s:String):String;

    public function getInvocationCount(obj:Object, qname:QName):Number;
    public function getGetterInvocationCount(obj:Object, qname:QName):Number;
    public function getSetterInvocationCount(obj:Object, qname:QName):Number;
    public function getSamples():Object;
    // The callback is called through a wrapper that reports whether it
    // completed: an error it throws never reaches the sampler.
    public function setSamplerCallback(f:Function):void {
        activation {
            var f:Function;
        }
        function ():Boolean;
    }
}
