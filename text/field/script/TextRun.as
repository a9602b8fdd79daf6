// TextRun: a range of a text field's text in one format.

package zarvo.text {
    public class TextRun {
        public var beginIndex:int;
        public var endIndex:int;
        public var textFormat:TextFormat;

        public function TextRun(beginIndex:int, endIndex:int, textFormat:TextFormat);
    }
}
