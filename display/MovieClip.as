// MovieClip: a sprite whose timeline keeps playing; the default class of a
// placed sprite without a linked class.

package zarvo.display {
    [native(class = "MovieClipClass", instance = "MovieClipObject", gc = "exact")]
    public dynamic class MovieClip extends Sprite {
        public function MovieClip();
    }
}
