#include "platform/linux/session/Say.h"

#include <cstdio>
#include <mutex>
#include <string_view>

namespace tappadoo::session {

void SayOnStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A part may say from its own thread while the lines are taken.
struct GatheredLines::Kept {
    std::mutex mutex;
    bool taken = false;
    std::vector<std::string> lines;
};

GatheredLines::GatheredLines(SayLine say) : m_kept(std::make_shared<Kept>()) {
    m_say = [kept = m_kept, say = std::move(say)](const std::string& line) {
        {
            const std::lock_guard<std::mutex> lock(kept->mutex);
            if (!kept->taken) {
                kept->lines.push_back(line);
            }
        }
        say(line);
    };
}

std::vector<std::string> GatheredLines::Take() {
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    m_kept->taken = true;
    return std::move(m_kept->lines);
}

std::string WindowNotice(const std::vector<std::string>& lines) {
    constexpr std::string_view kProgram = "tappadoo: ";
    std::string notice;
    for (const std::string& said : lines) {
        std::string_view line(said);
        if (line.substr(0, kProgram.size()) == kProgram) {
            line.remove_prefix(kProgram.size());
        }
        if (line.empty()) {
            continue;
        }
        if (!notice.empty()) {
            notice += "\n\n";
        }
        std::string paragraph(line);
        // A sentence begins with a capital, but a name written as it is spelt (a bus name such as
        // org.tappadoo.Tappadoo) keeps its letters.
        const std::string_view firstWord = line.substr(0, line.find(' '));
        if (paragraph[0] >= 'a' && paragraph[0] <= 'z' && firstWord.find('.') == std::string_view::npos) {
            paragraph[0] = static_cast<char>(paragraph[0] - 'a' + 'A');
        }
        notice += paragraph;
    }
    return notice;
}

}  // namespace tappadoo::session
