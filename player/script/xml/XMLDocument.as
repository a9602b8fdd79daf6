// XMLDocument: the root of a zarvo.xml tree, filled by parseXML through
// XMLParser. A text that does not parse empties the document and raises
// the parse error.

package zarvo.xml {
    public class XMLDocument extends XMLNode {
        public static const kNoError:int = 0;
        public static const kEndOfDocument:int = -1;
        public static const kUnterminatedCdata:int = -2;
        public static const kUnterminatedXmlDeclaration:int = -3;
        public static const kUnterminatedDoctypeDeclaration:int = -4;
        public static const kUnterminatedComment:int = -5;
        public static const kMalformedElement:int = -6;
        public static const kOutOfMemory:int = -7;
        public static const kUnterminatedAttributeValue:int = -8;
        public static const kUnterminatedElement:int = -9;
        public static const kElementNeverBegun:int = -10;

        public var xmlDecl:Object = null;
        public var docTypeDecl:Object = null;
        public var idMap:Object;
        public var ignoreWhite:Boolean = false;

        public function XMLDocument(source:String = null);
        public function createElement(name:String):XMLNode;
        public function createTextNode(text:String):XMLNode;
        override public function toString():String;
        public function parseXML(source:String):void;
    }
}
