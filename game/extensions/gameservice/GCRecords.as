// The records the game-service extension fills, and the scope constants of
// its leaderboard requests.

package com.courtside.nativeExtensions.gameService {
    public class GCPlayer {
        public var id:String;
        public var alias:String;
        public var isFriend:Boolean;
        public function GCPlayer();
    }

    public class GCLocalPlayer {
        public var id:String;
        public var alias:String;
        public function GCLocalPlayer();
    }

    public class GCScore {
        public var category:String;
        public var value:int;
        public var formattedValue:String;
        public var date:Date;
        public var player:GCPlayer;
        public var rank:int;
        public function GCScore();
    }

    public class GCLeaderboard {
        public var timeScope:int;
        public var playerScope:int;
        public var category:String;
        public var title:String;
        public var rangeStart:int;
        public var rangeLength:int;
        public var scores:Vector.<GCScore>;
        public var localPlayerScore:GCScore;
        public var rangeMax:int;
        public function GCLeaderboard();
    }

    public class GCAchievement {
        public var id:String;
        public var value:Number;
        public function GCAchievement();
    }

    public class GCLeaderboardPlayerScope {
        public static const global:int = 0;
        public static const friends:int = 1;
        public function GCLeaderboardPlayerScope();
    }

    public class GCLeaderboardTimeScope {
        public static const today:int = 0;
        public static const week:int = 1;
        public static const allTime:int = 2;
        public function GCLeaderboardTimeScope();
    }
}
