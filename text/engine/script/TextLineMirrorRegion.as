// TextLineMirrorRegion: the part of a text line that shows an element with
// an event mirror; the line layout makes them, script cannot.

package zarvo.text.engine {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    [native(class = "TextLineMirrorRegionClass", instance = "TextLineMirrorRegionObject", gc = "exact",
            construct = "native")]
    public final class TextLineMirrorRegion {
        public function TextLineMirrorRegion();

        public native function get textLine():TextLine;
        public native function get nextRegion():TextLineMirrorRegion;
        public native function get previousRegion():TextLineMirrorRegion;
        public native function get mirror():EventDispatcher;
        public native function get element():ContentElement;
        public native function get bounds():Rectangle;
    }
}
