// PolicyFileManager: the cross-domain policy files of a player's requests.
// The player embeds one and resets it at its stop; policy files come with
// networking, so for now it only knows its owner.
#pragma once

class CorePlayer;

class PolicyFileManager {
public:
    explicit PolicyFileManager(CorePlayer* owner) : m_owner(owner) {}
    CorePlayer* owner() const { return m_owner; }

private:
    CorePlayer* m_owner;
};
