// GraphicElement: a display object standing in a text block's content as
// one character of the given size.

package zarvo.text.engine {
    import zarvo.display.DisplayObject;
    import zarvo.events.EventDispatcher;

    [native(class = "GraphicElementClass", instance = "GraphicElementObject", gc = "exact")]
    public final class GraphicElement extends ContentElement {
        public function GraphicElement(graphic:DisplayObject = null, elementWidth:Number = 15,
                                       elementHeight:Number = 15, elementFormat:ElementFormat = null,
                                       eventMirror:EventDispatcher = null, textRotation:String = "rotate0");

        public native function get graphic():DisplayObject;
        public native function set graphic(value:DisplayObject):void;
        // Pixels.
        public native function get elementWidth():Number;
        public native function set elementWidth(value:Number):void;
        public native function get elementHeight():Number;
        public native function set elementHeight(value:Number):void;
    }
}
