// GroupElement: an ordered list of content elements, and the operations
// that restructure it. Index errors are RangeError 2006, content errors
// ArgumentError 2004; a refused call changes nothing.

package zarvo.text.engine {
    import zarvo.events.EventDispatcher;

    [native(class = "GroupElementClass", instance = "GroupElementObject", gc = "exact")]
    public final class GroupElement extends ContentElement {
        public function GroupElement(elements:Vector.<ContentElement> = null, elementFormat:ElementFormat = null,
                                     eventMirror:EventDispatcher = null, textRotation:String = "rotate0");

        public native function get elementCount():int;
        public native function getElementAt(index:int):ContentElement;
        // -1 when the element is not a child.
        public function getElementIndex(element:ContentElement):int;
        public native function getElementAtCharIndex(charIndex:int):ContentElement;
        public native function setElements(value:Vector.<ContentElement>):void;
        // The removed elements.
        public native function replaceElements(beginIndex:int, endIndex:int,
                                               newElements:Vector.<ContentElement>):Vector.<ContentElement>;
        public native function groupElements(beginIndex:int, endIndex:int):GroupElement;
        public native function ungroupElements(groupIndex:int):void;
        public native function mergeTextElements(beginIndex:int, endIndex:int):TextElement;
        public native function splitTextElement(elementIndex:int, splitIndex:int):TextElement;
    }
}
