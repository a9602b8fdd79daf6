// TextExtent: the measures of a text and of the field that would hold it,
// in pixels.

package zarvo.text {
    public class TextExtent {
        public var width:Number;
        public var height:Number;
        public var textFieldWidth:Number;
        public var textFieldHeight:Number;
        public var ascent:Number;
        public var descent:Number;

        public function TextExtent(width:Number, height:Number, textFieldWidth:Number, textFieldHeight:Number,
                                   ascent:Number, descent:Number);
    }
}
