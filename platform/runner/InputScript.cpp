#include "platform/runner/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ioskit/Window.h"

namespace {

struct NamedKey {
    const char* name;
    SDL_Keycode key;
};

constexpr NamedKey kNamedKeys[] = {
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"space", SDLK_SPACE},
    {"enter", SDLK_RETURN},
    {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"tab", SDLK_TAB},
    {"backspace", SDLK_BACKSPACE},
    {"delete", SDLK_DELETE},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A key's SDL code by name: a named key, or one printable character (a
// letter as its lower-case key, the key SDL reports).
std::optional<SDL_Keycode> keyOfName(const std::string& name) {
    const std::string key = lowered(name);
    for (const NamedKey& named : kNamedKeys) {
        if (key == named.name)
            return named.key;
    }
    if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7f)
        return SDL_Keycode(key[0]);
    return std::nullopt;
}

// Points past this are off any screen; within it, a point times the window
// scale stays a window pixel.
constexpr float kMaxPoint = 65536;

bool readFloat(const std::string& word, float& value) {
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    return failure == std::errc() && end == word.data() + word.size() && std::fabs(value) <= kMaxPoint;
}

bool readPoint(const std::vector<std::string>& words, size_t at, InputAction& action) {
    return words.size() == at + 2 && readFloat(words[at], action.x) && readFloat(words[at + 1], action.y);
}

// One line's action, or the reason it is not one.
std::optional<InputAction> parseLine(const std::vector<std::string>& words, std::string& error) {
    InputAction action;
    const std::string& frame = words[0];
    const auto [end, failure] = std::from_chars(frame.data(), frame.data() + frame.size(), action.frame);
    if (failure != std::errc() || end != frame.data() + frame.size() || action.frame == 0) {
        error = "a positive frame first";
        return std::nullopt;
    }
    const std::string verb = words.size() > 1 ? lowered(words[1]) : std::string();
    if (verb == "click") {
        action.kind = InputAction::Kind::kClick;
        if (!readPoint(words, 2, action)) {
            error = "click needs X Y";
            return std::nullopt;
        }
    } else if (verb == "swipe") {
        action.kind = InputAction::Kind::kSwipe;
        const std::string direction = words.size() > 2 ? lowered(words[2]) : std::string();
        if (direction == "left" || direction == "right")
            action.dx = direction == "left" ? -1 : 1;
        else if (direction == "up" || direction == "down")
            action.dy = direction == "up" ? -1 : 1;
        else {
            error = "swipe needs left, right, up or down";
            return std::nullopt;
        }
        action.atScreenCentre = words.size() == 3;
        if (!action.atScreenCentre && !readPoint(words, 3, action)) {
            error = "a swipe's start needs X Y";
            return std::nullopt;
        }
    } else if (verb == "key") {
        action.kind = InputAction::Kind::kKey;
        const std::optional<SDL_Keycode> key = words.size() == 3 ? keyOfName(words[2]) : std::nullopt;
        if (!key) {
            error = "key needs one known key name";
            return std::nullopt;
        }
        action.key = *key;
    } else if (verb == "close") {
        action.kind = InputAction::Kind::kClose;
        if (words.size() != 2) {
            error = "close takes nothing more";
            return std::nullopt;
        }
    } else if (verb == "openurl") {
        action.kind = InputAction::Kind::kOpenUrl;
        if (words.size() != 3) {
            error = "openurl needs one URL";
            return std::nullopt;
        }
        action.url = words[2];
    } else if (verb == "memorywarning") {
        action.kind = InputAction::Kind::kMemoryWarning;
        if (words.size() != 2) {
            error = "memorywarning takes nothing more";
            return std::nullopt;
        }
    } else {
        error = "unknown action '" + verb + "'";
        return std::nullopt;
    }
    return action;
}

}  // namespace

std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error) {
    std::vector<InputAction> actions;
    std::istringstream lines(text);
    std::string line;
    for (size_t number = 1; std::getline(lines, line); number++) {
        // Blank: nothing but white space, however the line writes it.
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string reason;
        std::optional<InputAction> action = parseLine(words, reason);
        if (!action) {
            error = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        actions.push_back(*action);
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const InputAction& a, const InputAction& b) { return a.frame < b.frame; });
    return actions;
}

std::optional<std::vector<InputAction>> readInputScript(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads nothing: an empty script.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": a folder, not an input script file";
        return std::nullopt;
    }
    std::ifstream file(path);
    if (!file) {
        error = path + ": the input script cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<std::vector<InputAction>> actions = parseInputScript(text.str(), error);
    if (!actions)
        error = path + ": " + error;
    return actions;
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputAction> actions, float screenWidth, float screenHeight,
                                     float windowScale, InputScriptApplicationHandlers application)
    : m_actions(std::move(actions)),
      m_screenWidth(screenWidth),
      m_screenHeight(screenHeight),
      m_windowScale(windowScale),
      m_application(std::move(application)) {}

void InputScriptPlayer::feed(uint64_t frame, ioskit::Window& window) {
    // Actions of refreshes already past (a script read late) still run, in
    // order.
    while (m_next < m_actions.size() && m_actions[m_next].frame <= frame)
        feedAction(m_actions[m_next++], window);
}

void InputScriptPlayer::button(ioskit::Window& window, uint32_t type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int32_t(x * m_windowScale);
    event.button.y = int32_t(y * m_windowScale);
    window.handleEvent(event);
}

void InputScriptPlayer::motion(ioskit::Window& window, float x, float y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = int32_t(x * m_windowScale);
    event.motion.y = int32_t(y * m_windowScale);
    window.handleEvent(event);
}

void InputScriptPlayer::feedAction(const InputAction& action, ioskit::Window& window) {
    switch (action.kind) {
        case InputAction::Kind::kClick:
            button(window, SDL_MOUSEBUTTONDOWN, action.x, action.y);
            button(window, SDL_MOUSEBUTTONUP, action.x, action.y);
            return;
        case InputAction::Kind::kSwipe: {
            const float x = action.atScreenCentre ? m_screenWidth / 2 : action.x;
            const float y = action.atScreenCentre ? m_screenHeight / 2 : action.y;
            button(window, SDL_MOUSEBUTTONDOWN, x, y);
            // A few moves, as a hand's drag reports them.
            constexpr int kSteps = 4;
            for (int step = 1; step <= kSteps; step++)
                motion(window, x + float(action.dx) * kSwipePoints * float(step) / kSteps,
                       y + float(action.dy) * kSwipePoints * float(step) / kSteps);
            button(window, SDL_MOUSEBUTTONUP, x + float(action.dx) * kSwipePoints,
                   y + float(action.dy) * kSwipePoints);
            return;
        }
        case InputAction::Kind::kKey: {
            SDL_Event event{};
            event.key.keysym.sym = action.key;
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            window.handleEvent(event);
            event.type = SDL_KEYUP;
            event.key.state = SDL_RELEASED;
            window.handleEvent(event);
            return;
        }
        case InputAction::Kind::kClose: {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            window.handleEvent(event);
            return;
        }
        case InputAction::Kind::kOpenUrl:
            if (m_application.openUrl)
                m_application.openUrl(action.url);
            return;
        case InputAction::Kind::kMemoryWarning:
            if (m_application.memoryWarning)
                m_application.memoryWarning();
            return;
    }
}
