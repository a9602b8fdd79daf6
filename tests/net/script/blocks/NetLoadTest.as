package nettest.loads {
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.net.NetConnection;
    import zarvo.net.NetStream;

    // Writes down the events it hears: the events, their types, and their
    // text forms.
    public class EventLog {
        public var events:Array;
        public var types:Array;
        public var texts:Array;
        public var seekPoints:Array;
        public var playStatuses:Array;

        // events = []; types = []; texts = []; seekPoints = []; playStatuses = [];
        public function EventLog();
        // events.push(event); types.push(event.type); texts.push(String(event));
        public function heard(event:Event):void;
        // target.addEventListener(type, heard);
        public function listenFor(target:EventDispatcher, type:String):void;
        // As a stream's client: seekPoints.push(time); seekPoints.push(position);
        public function onSeekPoint(time:Number, position:Number):void;
        // As a stream's client: playStatuses.push(info.code);
        public function onPlayStatus(info:Object):void;
        // target.addEventListener(type, closeTarget);
        public function closeOn(target:EventDispatcher, type:String):void;
        // events.push(event); event.target.close();
        public function closeTarget(event:Event):void;
    }

    // A publisher that admits no peer: super(connection, peerID);
    public class RefusingStream extends NetStream {
        public function RefusingStream(connection:NetConnection, peerID:String);
        // false
        override public function onPeerConnect(subscriber:NetStream):Boolean;
    }

    // new EventLog()
    public function newLog():EventLog;
    // new RefusingStream(connection, peerID)
    public function newRefusingStream(connection:NetConnection, peerID:String):RefusingStream;
}
