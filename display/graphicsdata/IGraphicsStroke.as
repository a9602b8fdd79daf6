// IGraphicsStroke: a stroke of a graphics data list.

package zarvo.display {
    public interface IGraphicsStroke {
    }
}
