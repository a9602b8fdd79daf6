// IGraphicsFill: a fill of a graphics data list.

package zarvo.display {
    public interface IGraphicsFill {
    }
}
