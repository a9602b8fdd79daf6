// What the player core asks of the streams that asynchronous endpoints serve:
// a URL stream provider embeds an endpoint and owns the script-side stream;
// other endpoints may carry a request object that can be aborted.
#pragma once

class ScriptPlayer;

class AsyncStream {
public:
    // The movie the stream loads into.
    virtual ScriptPlayer* targetPlayer() = 0;
    virtual bool isFinished() = 0;
    virtual void cancel() = 0;

protected:
    ~AsyncStream() = default;
};

class AsyncStreamProvider {
public:
    // The provider's stream, or null.
    virtual AsyncStream* stream() = 0;
    // The player that the provider serves is stopping.
    virtual void playerStopping(int reason) = 0;

protected:
    ~AsyncStreamProvider() = default;
};

class AsyncRequest {
public:
    virtual void abort(int reason, int flags) = 0;

protected:
    ~AsyncRequest() = default;
};
