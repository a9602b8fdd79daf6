// CTApplication: the application object of the process. It holds the
// process's arguments, its delegate and, once the delegate has entered the
// runtime, the player for the rest of the process. It takes no actions of
// its own.
#pragma once

#include <string>
#include <vector>

class CTAppController;
class CTPlayer;

class CTApplication {
public:
    // The process's application object.
    static CTApplication& shared();

    const std::vector<std::string>& arguments() const { return m_arguments; }
    void setArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    CTAppController* delegate() const { return m_delegate; }
    void setDelegate(CTAppController* delegate) { m_delegate = delegate; }
    // Null until the runtime is entered.
    CTPlayer* platformPlayer() const { return m_platformPlayer; }
    void setPlatformPlayer(CTPlayer* player) { m_platformPlayer = player; }
    // Actions are never taken here.
    bool sendAction() const { return false; }

private:
    std::vector<std::string> m_arguments;
    CTAppController* m_delegate = nullptr;
    CTPlayer* m_platformPlayer = nullptr;
};
