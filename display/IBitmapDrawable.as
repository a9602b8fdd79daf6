// IBitmapDrawable: what BitmapData.draw accepts (display objects and
// bitmap data).

package zarvo.display {
    public interface IBitmapDrawable {
    }
}
