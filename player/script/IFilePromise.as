// A file that content produces on demand, for a drag or the clipboard.

package zarvo.desktop {
    import zarvo.events.ErrorEvent;
    import zarvo.utils.IDataInput;

    public interface IFilePromise {
        function get relativePath():String;
        function get isAsync():Boolean;
        function open():IDataInput;
        function close():void;
        function reportError(e:ErrorEvent):void;
    }
}
