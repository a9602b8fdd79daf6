// The E4X classes. Their tree model and almost every method are native; the
// script side fills the prototypes with forwarding functions and adds the
// XML settings.

package {
    [native(class = "XMLClass", instance = "XMLObject", construct = "override")]
    public final dynamic class XML {
        public static const length:* = 1;

        public function XML(value:* = undefined);

        public static native function get ignoreComments():Boolean;
        public static native function set ignoreComments(value:Boolean):void;
        public static native function get ignoreProcessingInstructions():Boolean;
        public static native function set ignoreProcessingInstructions(value:Boolean):void;
        public static native function get ignoreWhitespace():Boolean;
        public static native function set ignoreWhitespace(value:Boolean):void;
        public static native function get prettyPrinting():Boolean;
        public static native function set prettyPrinting(value:Boolean):void;
        public static native function get prettyIndent():int;
        public static native function set prettyIndent(value:int):void;
        AS3 static function settings():Object;
        AS3 static function setSettings(o:Object = null):void;
        AS3 static function defaultSettings():Object;

        AS3 native function toString():String;
        override AS3 native function hasOwnProperty(P:* = undefined):Boolean;
        override AS3 native function propertyIsEnumerable(P:* = undefined):Boolean;
        AS3 native function addNamespace(ns:*):XML;
        AS3 native function appendChild(child:*):XML;
        AS3 native function attribute(arg:*):XMLList;
        AS3 native function attributes():XMLList;
        AS3 native function child(propertyName:*):XMLList;
        AS3 native function childIndex():int;
        AS3 native function children():XMLList;
        AS3 native function comments():XMLList;
        AS3 native function contains(value:*):Boolean;
        AS3 native function copy():XML;
        AS3 native function descendants(name:* = "*"):XMLList;
        AS3 native function elements(name:* = "*"):XMLList;
        AS3 native function hasComplexContent():Boolean;
        AS3 native function hasSimpleContent():Boolean;
        AS3 native function inScopeNamespaces():Array;
        AS3 native function insertChildAfter(child1:*, child2:*):*;
        AS3 native function insertChildBefore(child1:*, child2:*):*;
        AS3 function length():int;
        AS3 native function localName():Object;
        AS3 native function name():Object;
        // _namespace's count tells a missing prefix (0) from a given one (1),
        // so namespace takes the arguments actually passed.
        private native function _namespace(prefix:*, count:int):*;
        AS3 function namespace(prefix:* = null):* { arguments; }
        AS3 native function namespaceDeclarations():Array;
        AS3 native function nodeKind():String;
        AS3 native function normalize():XML;
        AS3 native function parent():*;
        AS3 native function processingInstructions(name:* = "*"):XMLList;
        AS3 native function prependChild(value:*):XML;
        AS3 native function removeNamespace(ns:*):XML;
        AS3 native function replace(propertyName:*, value:*):XML;
        AS3 native function setChildren(value:*):XML;
        AS3 native function setLocalName(name:*):void;
        AS3 native function setName(name:*):void;
        AS3 native function setNamespace(ns:*):void;
        AS3 native function text():XMLList;
        AS3 native function toXMLString():String;
        AS3 native function notification():Function;
        AS3 native function setNotification(f:Function):*;
        AS3 function toJSON(k:String):*;
        AS3 function valueOf():XML;

        static initializer {
            // Stored on the class object itself.
            function settings():Object;
            function setSettings(o:* = undefined):void;
            function defaultSettings():Object;
            // The prototype functions.
            function hasOwnProperty(P:* = undefined):Boolean;
            function propertyIsEnumerable(P:* = undefined):Boolean;
            function toString():String;
            function addNamespace(ns:*):XML;
            function appendChild(child:*):XML;
            function attribute(arg:*):XMLList;
            function attributes():XMLList;
            function child(propertyName:*):XMLList;
            function childIndex():int;
            function children():XMLList;
            function comments():XMLList;
            function contains(value:*):Boolean;
            function copy():XML;
            function descendants(name:* = "*"):XMLList;
            function elements(name:* = "*"):XMLList;
            function hasComplexContent():Boolean;
            function hasSimpleContent():Boolean;
            function inScopeNamespaces():Array;
            function insertChildAfter(child1:*, child2:*):*;
            function insertChildBefore(child1:*, child2:*):*;
            function length():int;
            function localName():Object;
            function name():Object;
            // Forwards the arguments actually passed (see _namespace).
            function namespace(prefix:* = null):* { arguments; }
            function namespaceDeclarations():Array;
            function nodeKind():String;
            function normalize():XML;
            function parent():*;
            function processingInstructions(name:* = "*"):XMLList;
            function prependChild(value:*):XML;
            function removeNamespace(ns:*):XML;
            function replace(propertyName:*, value:*):XML;
            function setChildren(value:*):XML;
            function setLocalName(name:*):void;
            function setName(name:*):void;
            function setNamespace(ns:*):void;
            function text():XMLList;
            function toXMLString():String;
            function toJSON(k:String):String;
        }
    }

    [native(class = "XMLListClass", instance = "XMLListObject", construct = "override")]
    public final dynamic class XMLList {
        public static const length:* = 1;

        public function XMLList(value:* = undefined);

        AS3 native function toString():String;
        override AS3 native function hasOwnProperty(P:* = undefined):Boolean;
        override AS3 native function propertyIsEnumerable(P:* = undefined):Boolean;
        AS3 native function addNamespace(ns:*):XMLList;
        AS3 native function appendChild(child:*):XMLList;
        AS3 native function attribute(arg:*):XMLList;
        AS3 native function attributes():XMLList;
        AS3 native function child(propertyName:*):XMLList;
        AS3 native function childIndex():int;
        AS3 native function children():XMLList;
        AS3 native function comments():XMLList;
        AS3 native function contains(value:*):Boolean;
        AS3 native function copy():XMLList;
        AS3 native function descendants(name:* = "*"):XMLList;
        AS3 native function elements(name:* = "*"):XMLList;
        AS3 native function hasComplexContent():Boolean;
        AS3 native function hasSimpleContent():Boolean;
        AS3 native function inScopeNamespaces():Array;
        AS3 native function insertChildAfter(child1:*, child2:*):*;
        AS3 native function insertChildBefore(child1:*, child2:*):*;
        AS3 native function length():int;
        AS3 native function localName():Object;
        AS3 native function name():Object;
        // _namespace's count tells a missing prefix (0) from a given one (1),
        // so namespace takes the arguments actually passed.
        private native function _namespace(prefix:*, count:int):*;
        AS3 function namespace(prefix:* = null):* { arguments; }
        AS3 native function namespaceDeclarations():Array;
        AS3 native function nodeKind():String;
        AS3 native function normalize():XMLList;
        AS3 native function parent():*;
        AS3 native function processingInstructions(name:* = "*"):XMLList;
        AS3 native function prependChild(value:*):XMLList;
        AS3 native function removeNamespace(ns:*):XMLList;
        AS3 native function replace(propertyName:*, value:*):XMLList;
        AS3 native function setChildren(value:*):XMLList;
        AS3 native function setLocalName(name:*):void;
        AS3 native function setName(name:*):void;
        AS3 native function setNamespace(ns:*):void;
        AS3 native function text():XMLList;
        AS3 native function toXMLString():String;
        AS3 function toJSON(k:String):*;
        AS3 function valueOf():XMLList;

        static initializer {
            // The prototype functions.
            function hasOwnProperty(P:* = undefined):Boolean;
            function propertyIsEnumerable(P:* = undefined):Boolean;
            function toString():String;
            function addNamespace(ns:*):XMLList;
            function appendChild(child:*):XMLList;
            function attribute(arg:*):XMLList;
            function attributes():XMLList;
            function child(propertyName:*):XMLList;
            function childIndex():int;
            function children():XMLList;
            function comments():XMLList;
            function contains(value:*):Boolean;
            function copy():XMLList;
            function descendants(name:* = "*"):XMLList;
            function elements(name:* = "*"):XMLList;
            function hasComplexContent():Boolean;
            function hasSimpleContent():Boolean;
            function inScopeNamespaces():Array;
            function insertChildAfter(child1:*, child2:*):*;
            function insertChildBefore(child1:*, child2:*):*;
            function length():int;
            function localName():Object;
            function name():Object;
            // Forwards the arguments actually passed (see _namespace).
            function namespace(prefix:* = null):* { arguments; }
            function namespaceDeclarations():Array;
            function nodeKind():String;
            function normalize():XMLList;
            function parent():*;
            function processingInstructions(name:* = "*"):XMLList;
            function prependChild(value:*):XMLList;
            function removeNamespace(ns:*):XMLList;
            function replace(propertyName:*, value:*):XMLList;
            function setChildren(value:*):XMLList;
            function setLocalName(name:*):void;
            function setName(name:*):void;
            function setNamespace(ns:*):void;
            function text():XMLList;
            function toXMLString():String;
            function toJSON(k:String):String;
        }
    }

    [native(class = "QNameClass", instance = "QNameObject", construct = "override")]
    public final class QName {
        public static const length:* = 2;

        // The class object takes the namespace or URI and the local name.
        public function QName(namespace:* = undefined, name:* = undefined);
        public native function get localName():String;
        // A String, or null for the any-namespace.
        public native function get uri():*;
        AS3 function valueOf():QName;
        AS3 function toString():String;

        static initializer {
            function toString():String;
        }
    }
}
