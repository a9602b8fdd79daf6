package xmltest {
    // The public names the functions reach late-bound. A declaration is
    // what puts a name in the block.
    public dynamic class Names {
        public var a:*;
        public var c:*;
        public var toXMLString:*;
        public var length:*;
        public var name:*;
        public var children:*;
        public var ignoreComments:*;
        public var ignoreProcessingInstructions:*;
        public var prettyPrinting:*;
        public var setSettings:*;
        // The classes the functions construct.
        public var anXML:XML;
        public var anXMLList:XMLList;
        public var aQName:QName;
    }

    // What describeType lists: a variable, a constant, a read-only getter
    // and a method with a default parameter, in that order, with metadata
    // on the class and on a member.
    [Described(kind = "sample", "plain")]
    public class Sample {
        public var count:int;
        public const label:String = "tile";

        public function Sample();
        [Inspectable(name = "size")]
        public function get size():Number;
        public function scale(by:Number, round:Boolean = true):String;
    }

    // new Sample()
    public function newSample():Sample;
    // new XML(text).toXMLString() with comments and processing instructions
    // kept or not and pretty printing on or off (the settings restored
    // afterwards).
    public function printed(text:String, keepComments:Boolean, pretty:Boolean):String;
    // new XML(text).children()[index].toXMLString()
    public function childPrinted(text:String, index:int):String;
    // new XML(text)
    public function parsed(text:String):XML;
    // var r:XML = new XML(text); r.a = value; return r.toXMLString();
    public function assignedA(text:String, value:String):String;
    // new XML(text)..c.length()
    public function descendantCount(text:String):int;
    // new XMLList(text).name()
    public function listName(text:String):*;
    // String(new QName(uri, localName))
    public function qnameText(uri:*, localName:*):String;
}
