// XMLParser: a cursor over the VM's XML scanner for XMLDocument.parseXML.

package zarvo.xml {
    [native(class = "XMLParserClass", instance = "XMLParserObject", gc = "exact")]
    public final class XMLParser {
        public function XMLParser();
        // TypeError 2007 for a null source.
        public native function startParse(source:String, ignoreWhite:Boolean):void;
        // The scanner's status (0: the tag is filled); TypeError 2007 for a
        // null tag.
        public native function getNext(tag:XMLTag):int;
    }
}
