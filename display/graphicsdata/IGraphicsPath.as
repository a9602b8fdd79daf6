// IGraphicsPath: a path of a graphics data list.

package zarvo.display {
    public interface IGraphicsPath {
    }
}
