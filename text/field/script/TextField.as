// TextField: a display object showing a classic text field. Its behaviour
// is the field engine's (RichEdit); the natives validate script values,
// convert units and call the engine. The rich-text clipboard is script: an
// XML text of the field's runs, each format's properties as attributes.

package zarvo.text {
    import zarvo.display.DisplayObject;
    import zarvo.display.InteractiveObject;
    import zarvo.geom.Rectangle;

    [native(class = "TextFieldClass", instance = "TextFieldObject", gc = "exact")]
    public class TextField extends InteractiveObject {
        public function TextField();

        // ---- Text ----
        public native function get text():String;
        public native function set text(value:String):void;
        public native function get htmlText():String;
        public native function set htmlText(value:String):void;
        public native function get length():int;
        public native function getRawText():String;
        public native function getLineText(lineIndex:int):String;
        public native function getLineLength(lineIndex:int):int;
        public native function getLineOffset(lineIndex:int):int;
        public native function getLineIndexOfChar(charIndex:int):int;
        public native function replaceText(beginIndex:int, endIndex:int, newText:String):void;
        public native function replaceSelectedText(value:String):void;
        public function appendText(newText:String):void;
        public function get selectedText():String;
        public native function getFirstCharInParagraph(charIndex:int):int;
        public native function getParagraphLength(charIndex:int):int;
        public native function get condenseWhite():Boolean;
        public native function set condenseWhite(value:Boolean):void;
        // A field with a style sheet reads every text as HTML styled by it
        // and refuses script changes of text and formats (Error 2009).
        public native function get styleSheet():StyleSheet;
        public native function set styleSheet(value:StyleSheet):void;
        public native function get useRichTextClipboard():Boolean;
        public native function set useRichTextClipboard(value:Boolean):void;

        // ---- The rich-text clipboard ----
        // The TextFormat properties the rich text carries, in order.
        public static var richTextFields:Array;
        // The selection's runs as rich text.
        public function copyRichText():String;
        // <zarvorichtext version="1"> with a <textformat> per run, its text
        // in parentheses so that white space at either end survives.
        public function getXMLText(beginIndex:int = 0, endIndex:int = 2147483647):String;
        // Replaces the range by the runs of the rich text (Error 2138 for a
        // version other than "1"); pasting keeps to maxChars and moves the
        // caret after each run.
        public function insertXMLText(beginIndex:int, endIndex:int, richText:String, pasting:Boolean = false):void;
        // Pastes over the selection; false when the rich text could not be
        // read.
        public function pasteRichText(richText:String):Boolean;

        // ---- Formats ----
        public native function get defaultTextFormat():TextFormat;
        public native function set defaultTextFormat(format:TextFormat):void;
        public native function getTextFormat(beginIndex:int = -1, endIndex:int = -1):TextFormat;
        public native function setTextFormat(format:TextFormat, beginIndex:int = -1, endIndex:int = -1):void;
        public native function getTextRuns(beginIndex:int = 0, endIndex:int = 2147483647):Array;

        // ---- Selection ----
        public native function get selectionBeginIndex():int;
        public native function get selectionEndIndex():int;
        public native function get caretIndex():int;
        public native function setSelection(beginIndex:int, endIndex:int):void;
        public native function get alwaysShowSelection():Boolean;
        public native function set alwaysShowSelection(value:Boolean):void;
        // "normal" or "selection".
        public native function get textInteractionMode():String;

        // ---- Measures and hit tests (pixels) ----
        public native function get textWidth():Number;
        public native function get textHeight():Number;
        public native function getCharBoundaries(charIndex:int):Rectangle;
        public native function getLineMetrics(lineIndex:int):TextLineMetrics;
        public native function getCharIndexAtPoint(x:Number, y:Number):int;
        public native function getCharIndexNearestPoint(x:Number, y:Number):int;
        public native function getLineIndexAtPoint(x:Number, y:Number):int;

        // ---- Embedded images and fonts ----
        public native function getImageReference(id:String):DisplayObject;
        public static native function isFontCompatible(fontName:String, fontStyle:String):Boolean;

        // ---- Kind and flags ----
        // "dynamic" or "input".
        public native function get type():String;
        public native function set type(value:String):void;
        public native function get multiline():Boolean;
        public native function set multiline(value:Boolean):void;
        public native function get wordWrap():Boolean;
        public native function set wordWrap(value:Boolean):void;
        public native function get selectable():Boolean;
        public native function set selectable(value:Boolean):void;
        public native function get displayAsPassword():Boolean;
        public native function set displayAsPassword(value:Boolean):void;
        public native function get embedFonts():Boolean;
        public native function set embedFonts(value:Boolean):void;
        public native function get border():Boolean;
        public native function set border(value:Boolean):void;
        public native function get background():Boolean;
        public native function set background(value:Boolean):void;
        public native function get maxChars():int;
        public native function set maxChars(value:int):void;
        public native function get restrict():String;
        public native function set restrict(value:String):void;
        // "none", "left", "center" or "right".
        public native function get autoSize():String;
        public native function set autoSize(value:String):void;

        // ---- Colours (0xRRGGBB) ----
        public native function get textColor():uint;
        public native function set textColor(value:uint):void;
        public native function get borderColor():uint;
        public native function set borderColor(value:uint):void;
        public native function get backgroundColor():uint;
        public native function set backgroundColor(value:uint):void;

        // ---- Rendering settings ----
        public native function get antiAliasType():String;
        public native function set antiAliasType(value:String):void;
        public native function get gridFitType():String;
        public native function set gridFitType(value:String):void;
        public native function get thickness():Number;
        public native function set thickness(value:Number):void;
        public native function get sharpness():Number;
        public native function set sharpness(value:Number):void;

        // ---- Lines and scrolling (lines count from 1) ----
        public native function get numLines():int;
        public native function get scrollV():int;
        public native function set scrollV(value:int):void;
        public native function get maxScrollV():int;
        public native function get bottomScrollV():int;
        public native function get scrollH():int;
        public native function set scrollH(value:int):void;
        public native function get maxScrollH():int;
        public native function get mouseWheelEnabled():Boolean;
        public native function set mouseWheelEnabled(value:Boolean):void;
    }
}
