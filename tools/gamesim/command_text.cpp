/*
 * Cuts console text into commands and words. CommandBuffer keeps pending text in a deque: append
 * queues text at the end, insertFront puts text and a line end before everything queued, and
 * takeCommand removes one command from the front. tokenize then splits that command into words,
 * and lowerAscii gives the folded form that names are compared in.
 */
#include "command_text.h"

#include <algorithm>

namespace gamesim {

bool CommandBuffer::append(const std::string& text) {
    // The test is >=, so at most kCapacity - 1 characters are held; text that would reach the
    // limit is refused whole, never cut.
    if (text_.size() + text.size() >= kCapacity) return false;
    text_.insert(text_.end(), text.begin(), text.end());
    return true;
}

bool CommandBuffer::insertFront(const std::string& text) {
    // The +1 counts the line end pushed first, so the text lands before it: text, then the line
    // end, then the old contents.
    if (text_.size() + text.size() + 1 >= kCapacity) return false;
    text_.push_front('\n');
    text_.insert(text_.begin(), text.begin(), text.end());
    return true;
}

std::string CommandBuffer::takeCommand() {
    int quotes = 0;
    std::size_t i = 0;
    // Past kMaxCommand the command is cut there whatever follows: no need to look further.
    for (; i < text_.size() && i < kMaxCommand; ++i) {
        char c = text_[i];
        if (c == '"') ++quotes;
        // Only after an even number of quotes does ';' end a command: echo "a;b";x yields echo
        // "a;b".
        if (!(quotes & 1) && c == ';') break;
        if (c == '\n' || c == '\r') break;
    }
    std::size_t length = i < kMaxCommand ? i : kMaxCommand;
    std::string command(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(length));
    // The separator goes with the command; an over-long command leaves its rest behind.
    std::size_t consumed = i < kMaxCommand ? i + 1 : kMaxCommand;
    text_.erase(text_.begin(),
                text_.begin() + static_cast<std::ptrdiff_t>(std::min(consumed, text_.size())));
    return command;
}

std::vector<std::string> tokenize(const std::string& command) {
    std::vector<std::string> words;
    const auto* t = reinterpret_cast<const unsigned char*>(command.c_str());
    for (;;) {
        for (;;) {
            while (*t && *t <= ' ')
                ++t;
            if (!*t) return words;
            if (t[0] == '/' && t[1] == '/') return words;
            if (t[0] == '/' && t[1] == '*') {
                while (*t && !(t[0] == '*' && t[1] == '/'))
                    ++t;
                if (!*t) return words;
                t += 2;
            } else {
                break;
            }
        }
        std::string word;
        // A quoted word runs to the next quote, with no escapes; an unclosed quote still yields
        // its word.
        if (*t == '"') {
            ++t;
            while (*t && *t != '"')
                word += static_cast<char>(*t++);
            words.push_back(word);
            if (!*t) return words;
            ++t;
            continue;
        }
        // An unquoted word stops at a blank, a quote or a comment start, so a"b" gives a and b.
        while (*t > ' ') {
            if (t[0] == '"') break;
            if (t[0] == '/' && (t[1] == '/' || t[1] == '*')) break;
            word += static_cast<char>(*t++);
        }
        words.push_back(word);
        if (!*t) return words;
    }
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace gamesim
