// A dynamic document class with a declared field for a placed child: the
// child named "board" lands in the field, any other named child in a
// dynamic property. Its constructor notes what the field holds.

package playertest.content {
    import zarvo.display.MovieClip;

    public dynamic class FieldsMain extends MovieClip {
        public var board:MovieClip;
        public function FieldsMain();
    }
}
