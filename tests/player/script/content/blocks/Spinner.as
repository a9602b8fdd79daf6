// A symbol class of a sprite with a timeline of its own, made by script in
// a test as well as placed by timelines.

package playertest.content {
    import zarvo.display.MovieClip;

    public class Spinner extends MovieClip {
        public function Spinner();
    }
}
