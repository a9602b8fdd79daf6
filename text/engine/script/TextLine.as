// TextLine: one laid-out line of a text block, made only by the block. It
// shows its glyphs, holds the block's inline graphics as children, answers
// its metrics and the atoms a cursor stands between, and keeps its
// validity while the block's content changes.

package zarvo.text.engine {
    import zarvo.display.DisplayObject;
    import zarvo.display.DisplayObjectContainer;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;
    import zarvo.display.NativeMenu;

    [native(class = "TextLineClass", instance = "TextLineObject", gc = "exact", construct = "native")]
    public final class TextLine extends DisplayObjectContainer {
        public static const MAX_LINE_WIDTH:int = 1000000;

        // ArgumentError 2012 from script: only a text block makes lines.
        public function TextLine();

        public native function get userData():*;
        public native function set userData(value:*):void;
        public native function get textBlock():TextBlock;
        public native function get nextLine():TextLine;
        public native function get previousLine():TextLine;
        public native function get validity():String;
        public native function set validity(value:String):void;
        public native function get mirrorRegions():Vector.<TextLineMirrorRegion>;
        public native function get specifiedWidth():Number;
        public native function get textWidth():Number;
        public native function get unjustifiedTextWidth():Number;
        public native function get ascent():Number;
        public native function get descent():Number;
        public native function get textHeight():Number;
        public native function get totalAscent():Number;
        public native function get totalDescent():Number;
        public native function get totalHeight():Number;
        public native function get textBlockBeginIndex():int;
        public native function get rawTextLength():int;
        public native function get atomCount():int;
        public native function get hasGraphicElement():Boolean;
        public native function get hasTabs():Boolean;

        public native function getBaselinePosition(baseline:String):Number;
        public native function getAtomIndexAtPoint(stageX:Number, stageY:Number):int;
        public native function getAtomIndexAtCharIndex(charIndex:int):int;
        public native function getAtomBounds(atomIndex:int):Rectangle;
        public native function getAtomBidiLevel(atomIndex:int):int;
        public native function getAtomTextBlockBeginIndex(atomIndex:int):int;
        public native function getAtomTextBlockEndIndex(atomIndex:int):int;
        public native function getAtomCenter(atomIndex:int):Number;
        public native function getAtomWordBoundaryOnLeft(atomIndex:int):Boolean;
        public native function getAtomTextRotation(atomIndex:int):String;
        public native function getAtomGraphic(atomIndex:int):DisplayObject;
        public native function dump():String;

        // The first region whose mirror is the given one, else null.
        public function getMirrorRegion(mirror:EventDispatcher):TextLineMirrorRegion;
        // Atom data is not kept between queries: nothing to flush.
        public function flushAtomData():void;

        // A line takes no part in keyboard focus: IllegalOperationError 2181.
        override public function set tabChildren(value:Boolean):void;
        override public function set tabEnabled(value:Boolean):void;
        override public function set tabIndex(value:int):void;
        override public function set focusRect(value:Object):void;
        override public function set contextMenu(value:NativeMenu):void;
    }
}
