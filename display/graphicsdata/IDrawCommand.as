// IDrawCommand: a drawing command (no class of the library implements it).

package zarvo.display {
    public interface IDrawCommand {
    }
}
