// escapeMultiByte and unescapeMultiByte: percent-encoding of text in the
// player's character set (UTF-8, or the system code page while
// System.useCodePage is set).

package zarvo.utils {
    // Every byte but an ASCII letter or digit as "%HH".
    public function escapeMultiByte(value:String = "undefined"):String;
    // "%HH" escapes back to bytes; a malformed escape is dropped.
    public function unescapeMultiByte(value:String = "undefined"):String;
}
