// StaticText: the script face of static text a timeline placed. Only the
// player makes one; its text is what the glyphs show.

package zarvo.text {
    import zarvo.display.DisplayObject;

    [native(class = "StaticTextClass", instance = "StaticTextObject", gc = "exact")]
    public final class StaticText extends DisplayObject {
        // ArgumentError 2012 from script.
        public function StaticText();

        // The characters of the glyphs; lines apart by "\n" from SWF 10.
        public native function get text():String;
    }
}
