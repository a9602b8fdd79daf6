// The clipboard's format names; the prefixes are the package's own.

package zarvo.desktop {
    public class ClipboardFormats {
        internal static const ZARVO_PREFIX:String = "zarvo:";
        internal static const QOR_PREFIX:String = "qor:";
        internal static const REFERENCE_PREFIX:String = "qor:reference:";
        internal static const SERIALIZATION_PREFIX:String = "qor:serialization:";
        public static const TEXT_FORMAT:String = "qor:text";
        public static const HTML_FORMAT:String = "qor:html";
        public static const RICH_TEXT_FORMAT:String = "qor:rtf";
        public static const URL_FORMAT:String = "qor:url";
        public static const FILE_LIST_FORMAT:String = "qor:file list";
        public static const BITMAP_FORMAT:String = "qor:bitmap";
        public static const FILE_PROMISE_LIST_FORMAT:String = "qor:file promise list";

        public function ClipboardFormats();
    }
}
