// ContentElement: the base of what a text block's content is made of:
// text, inline graphics and groups of them. It carries the element format,
// an event mirror, a text rotation, and its links to the block and group.

package zarvo.text.engine {
    import zarvo.events.EventDispatcher;

    [native(class = "ContentElementClass", instance = "ContentElementObject", gc = "exact")]
    public class ContentElement {
        // The unit that stands for a graphic element in raw text.
        public static const GRAPHIC_ELEMENT:uint = 65007;

        // ArgumentError 2012 when made as ContentElement itself.
        public function ContentElement(elementFormat:ElementFormat = null, eventMirror:EventDispatcher = null,
                                       textRotation:String = "rotate0");

        public native function get userData():*;
        public native function set userData(value:*):void;
        public native function get textBlock():TextBlock;
        public native function get groupElement():GroupElement;
        public native function get textBlockBeginIndex():int;
        public native function get elementFormat():ElementFormat;
        public native function set elementFormat(value:ElementFormat):void;
        public native function get eventMirror():EventDispatcher;
        public native function set eventMirror(value:EventDispatcher):void;
        // Any quarter turn but "auto", and only one level deep.
        public native function get textRotation():String;
        public native function set textRotation(value:String):void;
        public native function get rawText():String;
        public native function get text():String;
    }
}
