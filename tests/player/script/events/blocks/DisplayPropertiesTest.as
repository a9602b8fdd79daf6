package playertest.display {
    import zarvo.display.DisplayObject;
    import zarvo.display.DisplayObjectContainer;
    import zarvo.desktop.IFilePromise;
    import zarvo.events.ErrorEvent;
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.media.Video;
    import zarvo.text.Font;
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;

    // A listener's owner whose move method puts the event's target into
    // `to` once: if (to) { var c = to; to = null; c.addChild(event.target); }
    public class Mover {
        public var to:DisplayObjectContainer;

        public function Mover(to:DisplayObjectContainer);
        public function move(event:Event):void;
    }

    // A listener's owner whose take method moves `child` into `to` once:
    // if (to) { var c = to; to = null; c.addChild(child); }
    public class Taker {
        public var to:DisplayObjectContainer;
        public var child:DisplayObject;

        public function Taker(to:DisplayObjectContainer, child:DisplayObject);
        public function take(event:Event):void;
    }

    // A font class a SymbolClass binds to an embedded font: super();
    public class EmbeddedFont extends Font {
        public function EmbeddedFont();
    }

    // A Video class a text field's image names: super();
    public class TestVideo extends Video {
        public function TestVideo();
    }

    // A file promise over bytes: open() gives them (a ByteArray is an
    // IDataInput), null when there are none; close() is counted. The test
    // dispatches an asynchronous one's events itself.
    public class BytesPromise extends EventDispatcher implements IFilePromise {
        public var data:ByteArray;
        public var async:Boolean;
        public var closes:int;

        // super(); this.data = data; this.async = async;
        public function BytesPromise(data:ByteArray, async:Boolean);
        // "bytes"
        public function get relativePath():String;
        public function get isAsync():Boolean;
        // return data;
        public function open():IDataInput;
        // closes++;
        public function close():void;
        public function reportError(e:ErrorEvent):void;
    }

    // new BytesPromise(data, async)
    public function newBytesPromise(data:ByteArray, async:Boolean):BytesPromise;
    // new Mover(to)
    public function newMover(to:DisplayObjectContainer):Mover;
    // new cls()
    public function newDisplayObject(cls:Class):DisplayObject;
    // target[name] = value; return target[name];
    public function writeAndRead(target:DisplayObject, name:String, value:*):*;
    // target.name = value;
    public function rename(target:DisplayObject, value:String):void;
    // target[name](arg), target[name](arg, second)
    public function invoke1(target:Object, name:String, arg:*):*;
    public function invoke2(target:Object, name:String, arg:*, second:*):*;
    // target[name](), target[name](arg, second, third)
    public function invoke0(target:Object, name:String):*;
    public function invoke3(target:Object, name:String, arg:*, second:*, third:*):*;
    public function invoke4(target:Object, name:String, arg:*, second:*, third:*, fourth:*):*;
    // new Taker(to, child)
    public function newTaker(to:DisplayObjectContainer, child:DisplayObject):Taker;
    // target[name] = value; return target[name]; on any object
    public function assign(target:Object, name:String, value:*):*;
    // return target[name];
    public function read(target:Object, name:String):*;
}
