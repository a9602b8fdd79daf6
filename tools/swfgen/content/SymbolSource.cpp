#include "tools/swfgen/content/SymbolSource.h"

#include <sstream>

namespace SwfGen::content {

namespace {

// One line's words; a double-quoted word keeps its spaces (\" and \\ escape).
std::vector<std::string> splitWords(const std::string& line, const std::string& where) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            i++;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            i++;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size())
                    i++;
                word += line[i++];
            }
            if (i == line.size())
                throw SourceError(where + ": unterminated text");
            i++;
            word.insert(0, 1, '\0');  // marks a quoted word, even an empty one
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

class Reader {
public:
    Reader(const std::string& text, const std::string& file) : m_file(file) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
            m_lines.push_back(line);
    }

    ContentSource read() {
        ContentSource source;
        bool hasStage = false;
        while (next()) {
            const std::string& head = m_words[0];
            if (head == "stage") {
                expectCount(5);
                source.stage = {number(1), number(2), number(3), color(4)};
                hasStage = true;
            } else if (head == "document") {
                expectCount(2);
                source.documentClass = m_words[1];
            } else if (head == "symbol") {
                expectCount(2);
                ClipPiece symbol;
                symbol.name = m_words[1];
                readPieces(symbol.pieces);
                source.symbols.push_back(std::move(symbol));
            } else if (head == "sound") {
                source.sounds.push_back(readSound());
            } else {
                fail("expected stage, document, symbol or sound, not '" + head + "'");
            }
        }
        if (!hasStage)
            throw SourceError(m_file + ": no stage line");
        return source;
    }

private:
    // The next line with words; false at the end.
    bool next() {
        while (m_line < m_lines.size()) {
            const std::string& line = m_lines[m_line++];
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            std::string trimmed = line.substr(first);
            if (!trimmed.empty() && trimmed.back() == '\r')
                trimmed.pop_back();
            m_words = splitWords(trimmed, where());
            return true;
        }
        return false;
    }

    std::string where() const { return m_file + ":" + std::to_string(m_line); }
    [[noreturn]] void fail(const std::string& message) const { throw SourceError(where() + ": " + message); }

    void expectCount(size_t count) const {
        if (m_words.size() != count)
            fail("'" + m_words[0] + "' takes " + std::to_string(count - 1) + " values");
    }
    const std::string& word(size_t i) const {
        if (i >= m_words.size())
            fail("'" + m_words[0] + "' lacks a value");
        return m_words[i];
    }
    int32_t number(size_t i) const {
        const std::string& text = word(i);
        size_t used = 0;
        long value = 0;
        try {
            value = std::stol(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text.size())
            fail("'" + text + "' is not a whole number");
        return int32_t(value);
    }
    double real(size_t i) const {
        const std::string& text = word(i);
        size_t used = 0;
        double value = 0;
        try {
            value = std::stod(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text.size())
            fail("'" + text + "' is not a number");
        return value;
    }
    uint32_t color(size_t i) const {
        const std::string& text = word(i);
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            fail("'" + text + "' is not a colour (#RRGGBB or #AARRGGBB)");
        const uint32_t value = uint32_t(std::stoul(text.substr(1), nullptr, 16));
        return text.size() == 7 ? 0xFF000000u | value : value;
    }
    std::string quoted(size_t i) const {
        const std::string& text = word(i);
        if (text.empty() || text[0] != '\0')
            fail("expected a text in double quotes");
        return text.substr(1);
    }
    std::string name(size_t i) const {
        const std::string& text = word(i);
        return text == "-" ? std::string() : text;
    }

    // Pieces up to the closing "end".
    void readPieces(std::vector<Piece>& pieces) {
        const std::string opened = where();
        while (next()) {
            const std::string& head = m_words[0];
            if (head == "end") {
                expectCount(1);
                return;
            }
            Piece piece{};
            if (head == "rect") {
                piece.kind = Piece::Kind::Rect;
                piece.rect = readRect();
            } else if (head == "text") {
                expectCount(11);
                piece.kind = Piece::Kind::Text;
                piece.text = {name(1), number(2), number(3), number(4), number(5),
                              word(6), number(7), color(8),  word(9),   quoted(10)};
            } else if (head == "button") {
                expectCount(11);
                piece.kind = Piece::Kind::Button;
                piece.button = {word(1),  number(2), number(3), number(4), number(5),
                                color(6), word(7),   number(8), color(9),  quoted(10)};
            } else if (head == "clip") {
                expectCount(4);
                piece.kind = Piece::Kind::Clip;
                ClipPiece clip;
                clip.name = word(1);
                clip.x = number(2);
                clip.y = number(3);
                readPieces(clip.pieces);
                piece.clip.push_back(std::move(clip));
            } else {
                fail("expected rect, text, button, clip or end, not '" + head + "'");
            }
            pieces.push_back(std::move(piece));
        }
        throw SourceError(opened + ": no 'end' closes this block");
    }

    RectPiece readRect() {
        if (m_words.size() < 6)
            fail("'rect' takes X Y W H COLOR");
        RectPiece rect{number(1), number(2), number(3), number(4), color(5), 0, 0, 0};
        for (size_t i = 6; i < m_words.size();) {
            if (m_words[i] == "radius") {
                rect.radius = number(i + 1);
                i += 2;
            } else if (m_words[i] == "line") {
                rect.lineWidth = number(i + 1);
                rect.lineColor = color(i + 2);
                i += 3;
            } else {
                fail("unknown rect option '" + m_words[i] + "'");
            }
        }
        return rect;
    }

    SoundSource readSound() {
        SoundSource sound;
        sound.className = word(1);
        if (word(2) == "tone") {
            expectCount(6);
            sound.kind = SoundSource::Kind::Tone;
            sound.fromHz = real(3);
            sound.toHz = real(4);
            sound.seconds = real(5);
            if (sound.seconds <= 0 || sound.seconds > 10)
                fail("a tone lasts more than 0 and at most 10 seconds");
        } else if (word(2) == "mp3") {
            expectCount(4);
            sound.kind = SoundSource::Kind::Mp3;
            sound.key = word(3);
        } else {
            fail("a sound is 'tone' or 'mp3'");
        }
        return sound;
    }

    std::string m_file;
    std::vector<std::string> m_lines;
    size_t m_line = 0;
    std::vector<std::string> m_words;
};

}  // namespace

ContentSource readContentSource(const std::string& text, const std::string& file) {
    return Reader(text, file).read();
}

}  // namespace SwfGen::content
