// What an input-method client answers. Its methods come with input-method
// support; until then an IMEEvent only carries a client.

package zarvo.text.ime {
    public interface IIMEClient {
    }
}
