// IGraphicsData: anything that can stand in a graphics data list.

package zarvo.display {
    public interface IGraphicsData {
    }
}
