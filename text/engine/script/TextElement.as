// TextElement: a string of a text block's content.

package zarvo.text.engine {
    import zarvo.events.EventDispatcher;

    [native(class = "TextElementClass", instance = "TextElementObject", gc = "exact")]
    public final class TextElement extends ContentElement {
        public function TextElement(text:String = null, elementFormat:ElementFormat = null,
                                    eventMirror:EventDispatcher = null, textRotation:String = "rotate0");

        public native function set text(value:String):void;
        public native function replaceText(beginIndex:int, endIndex:int, newText:String):void;
    }
}
