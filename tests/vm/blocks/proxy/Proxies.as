package proxies {
    import zarvo.utils.Proxy;
    import zarvo.utils.zarvo_proxy;

    // Answers every hook and appends a line for each to its log:
    // the hook's name and the name it was given (a QName as "q:" and its
    // text, "@" first for an attribute; other names as "s:" and their
    // text).
    public class Recorder extends Proxy {
        public var log:String = "";
        public function Recorder();
        override zarvo_proxy function getProperty(name:*):*;
        override zarvo_proxy function setProperty(name:*, value:*):void;
        override zarvo_proxy function callProperty(name:*, ...rest):*;
        override zarvo_proxy function hasProperty(name:*):Boolean;
        override zarvo_proxy function deleteProperty(name:*):Boolean;
        override zarvo_proxy function getDescendants(name:*):*;
        override zarvo_proxy function nextNameIndex(index:int):int;
        override zarvo_proxy function nextName(index:int):String;
        override zarvo_proxy function nextValue(index:int):*;
    }

    // new Recorder()
    public function newRecorder():Recorder;
}
