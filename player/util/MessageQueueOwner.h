// What a player's message queue asks of the player that embeds it.
#pragma once

class MessageQueueOwner {
public:
    // The frame step is running: it drains the queue itself, so the
    // platform's drain stays out.
    virtual bool isInFrameStep() const = 0;
    // The player must close: the drain then closes it instead of delivering.
    virtual bool mustClose() = 0;
    virtual void closeGuarded() = 0;
    // Runs one delivery inside the player's entry scope. False when the
    // scope refused it or it unwound (an abort or a script error that
    // reached the scope).
    virtual bool runInEntryScope(void (*delivery)(void* context), void* context) = 0;
    // The player's stopped or tear-down flag.
    virtual bool isStoppedOrTornDown() const = 0;

protected:
    ~MessageQueueOwner() = default;
};
