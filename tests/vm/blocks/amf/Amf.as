package amf {
    import zarvo.utils.IExternalizable;
    import zarvo.utils.IDataInput;
    import zarvo.utils.IDataOutput;
    import zarvo.net.IDynamicPropertyWriter;
    import zarvo.net.IDynamicPropertyOutput;
    import zarvo.utils.ByteArray;

    // Sealed members the encoding writes (best, trap) and leaves out (a
    // transient variable, a read-only accessor); dynamic ones too.
    public dynamic class Record {
        public var best:int;
        [Transient] public var cache:int;

        public function Record();
        public function get label():String;
        // Storing raises an Error whose id is the value stored.
        public function get trap():int;
        public function set trap(id:int):void;
    }

    // Writes `value` with writeInt and `extra` with writeObject, reads them
    // back the same way, and keeps the stream it was handed in `stream`.
    // Writing first appends `value` to `extra` when that is an Array.
    public class Packed implements IExternalizable {
        public var value:int;
        public var extra:*;
        public var stream:*;

        public function Packed();
        public function writeExternal(output:IDataOutput):void;
        public function readExternal(input:IDataInput):void;
    }

    // Writes only the dynamic properties whose names start with "k", and
    // keeps the output it was handed in `kept`.
    public class OnlyK implements IDynamicPropertyWriter {
        public var kept:*;

        public function OnlyK();
        public function writeDynamicProperties(obj:Object, output:IDynamicPropertyOutput):void;
    }

    // registerClassAlias("amf.Record", Record); registerClassAlias("amf.Packed", Packed);
    public function registerAliases():void;
    // A Record with these members; note is dynamic.
    public function newRecord(best:int, cache:int, note:String):Record;
    // var b:ByteArray = new ByteArray(); b.writeObject(value); return b;
    public function save(value:*):ByteArray;
    // b.position = 0; return b.readObject();
    public function load(b:ByteArray):*;
    public function newPacked(value:int, extra:*):Packed;
    public function newOnlyK():OnlyK;
}
