// XMLTag: the record XMLParser fills for each token.

package zarvo.xml {
    [native(class = "XMLTagClass", instance = "XMLTagObject", gc = "exact")]
    public final class XMLTag {
        public function XMLTag();
        public native function get type():uint;
        public native function set type(value:uint):void;
        public native function get empty():Boolean;
        public native function set empty(value:Boolean):void;
        public native function get value():String;
        public native function set value(v:String):void;
        public native function get attrs():Object;
        public native function set attrs(value:Object):void;
    }
}
