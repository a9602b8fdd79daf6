// XMLNode: a node of the legacy document model for script code, a plain
// script object tree linked by its siblings. Only the escaping is native.

package zarvo.xml {
    [native(class = "XMLNodeClass")]
    public class XMLNode {
        public var nodeType:uint;
        public var previousSibling:XMLNode;
        public var nextSibling:XMLNode;
        public var parentNode:XMLNode;
        public var firstChild:XMLNode;
        public var lastChild:XMLNode;
        private var _childNodes:Array;
        private var _attributes:Object;
        public var nodeName:String;
        public var nodeValue:String;

        public function XMLNode(type:uint, value:String);
        private function init(type:uint, value:String):void;
        public function get childNodes():Array;
        public function get attributes():Object;
        public function set attributes(value:Object):void;
        public function get prefix():String;
        public function get localName():String;
        public function get namespaceURI():String;
        public function hasChildNodes():Boolean;
        // Error 2103 when the node is this node or one of its ancestors.
        public function appendChild(node:XMLNode):void;
        // Error 2102 when before is no child of this node or node already
        // is one; 2103 as appendChild.
        public function insertBefore(node:XMLNode, before:XMLNode):void;
        public function removeNode():void;
        public function cloneNode(deep:Boolean):XMLNode;
        public function toString():String;
        public function getNamespaceForPrefix(prefix:String):String;
        public function getPrefixForNamespace(ns:String):String;
        public static native function escapeXML(value:String):String;
    }
}
