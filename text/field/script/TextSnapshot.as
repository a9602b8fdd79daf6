// TextSnapshot: the static text of a display object container, read and
// selected by character index. Only the player makes one (a container's
// textSnapshot); one made by script shows no text.

package zarvo.text {
    [native(class = "TextSnapshotClass", instance = "TextSnapshotObject", gc = "exact")]
    public class TextSnapshot {
        public function TextSnapshot();

        public native function get charCount():int;
        // TypeError 2007 for a null textToFind; -1 when nothing is found.
        public native function findText(beginIndex:int, textToFind:String, caseSensitive:Boolean):int;
        // Of [beginIndex, endIndex).
        public native function getSelected(beginIndex:int, endIndex:int):Boolean;
        public native function setSelected(beginIndex:int, endIndex:int, select:Boolean):void;
        public native function getSelectedText(includeLineEndings:Boolean = false):String;
        public native function getText(beginIndex:int, endIndex:int, includeLineEndings:Boolean = false):String;
        public native function hitTestTextNearPos(x:Number, y:Number, maxDistance:Number = 0):Number;
        public native function setSelectColor(hexColor:uint = 0xFFFF00):void;
        // One object per character of [beginIndex, endIndex).
        public native function getTextRunInfo(beginIndex:int, endIndex:int):Array;
    }
}
