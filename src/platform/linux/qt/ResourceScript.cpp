#include "platform/linux/qt/ResourceScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>

namespace tappadoo::qt {

const DialogTemplate* ResourceScript::Find(int id) const {
    const auto found =
        std::find_if(dialogs.begin(), dialogs.end(), [id](const DialogTemplate& d) { return d.id == id; });
    return found != dialogs.end() ? &*found : nullptr;
}

namespace {

struct Token {
    enum class Type { Word, String, Comma, Bar };
    Type type;
    std::string text;
};

// One statement: the tokens of a line and of the lines it continues onto (after a trailing comma or bar).
struct Statement {
    int line = 0;
    std::vector<Token> tokens;

    bool StartsWith(std::string_view word) const {
        return !tokens.empty() && tokens[0].type == Token::Type::Word && tokens[0].text == word;
    }
};

class ParseError {
public:
    ParseError(int line, std::string what)
        : m_text("line " + std::to_string(line) + ": " + std::move(what)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

bool IsWordDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '|' || c == '"';
}

std::vector<Statement> SplitStatements(std::string_view text) {
    std::vector<Statement> statements;
    Statement current;
    int line = 1;
    bool lineStart = true;
    auto endLine = [&] {
        const bool continues = !current.tokens.empty() && (current.tokens.back().type == Token::Type::Comma ||
                                                           current.tokens.back().type == Token::Type::Bar);
        if (!current.tokens.empty() && !continues) {
            statements.push_back(std::move(current));
            current = Statement{};
        }
        ++line;
        lineStart = true;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            endLine();
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' && lineStart) {
            i = std::min(text.find('\n', i), text.size());  // preprocessor lines say nothing about layout
        } else if (text.substr(i, 2) == "//") {
            i = std::min(text.find('\n', i), text.size());
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t end = std::min(text.find("*/", i + 2), text.size());
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
            i = std::min(end + 2, text.size());
        } else {
            if (current.tokens.empty()) {
                current.line = line;
            }
            lineStart = false;
            if (c == ',' || c == '|') {
                current.tokens.push_back(
                    {c == ',' ? Token::Type::Comma : Token::Type::Bar, std::string(1, c)});
                ++i;
            } else if (c == '"') {
                // A doubled quote stands for one quote character.
                std::string value;
                ++i;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            value += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
                current.tokens.push_back({Token::Type::String, std::move(value)});
            } else {
                const std::size_t start = i;
                while (i < text.size() && !IsWordDelimiter(text[i])) {
                    ++i;
                }
                current.tokens.push_back({Token::Type::Word, std::string(text.substr(start, i - start))});
            }
        }
    }
    endLine();
    return statements;
}

using Argument = std::vector<Token>;
using Ids = std::map<std::string, int, std::less<>>;
using StyleSet = std::set<std::string, std::less<>>;

// The comma-separated arguments of a statement from token `first` on.
std::vector<Argument> Arguments(const Statement& statement, std::size_t first) {
    std::vector<Argument> arguments(1);
    for (std::size_t i = first; i < statement.tokens.size(); ++i) {
        if (statement.tokens[i].type == Token::Type::Comma) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(statement.tokens[i]);
        }
    }
    if (arguments.size() == 1 && arguments[0].empty()) {
        arguments.clear();
    }
    return arguments;
}

std::optional<int> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// BS_PUSHBUTTON is 0: a button with no other BS_ style is a push button.
bool OnlyPushButtonStyles(const ControlTemplate& control) {
    return std::none_of(control.styles.begin(), control.styles.end(), [](const std::string& style) {
        return style.rfind("BS_", 0) == 0 && style != "BS_PUSHBUTTON";
    });
}

class DialogReader {
public:
    explicit DialogReader(const Ids& ids) : m_ids(ids) {}

    DialogTemplate ReadHeader(const Statement& statement) const {
        DialogTemplate dialog;
        dialog.idName = statement.tokens[0].text;
        dialog.id = Number(statement, {statement.tokens[0]});
        const std::vector<Argument> args = Arguments(statement, 2);
        if (args.size() < 4 || args.size() > 5) {
            throw ParseError(statement.line, "a dialog needs x, y, width and height");
        }
        dialog.rect = Rect(statement, args, 0);
        return dialog;
    }

    void ReadOption(const Statement& statement, DialogTemplate& dialog) const {
        const std::vector<Argument> args = Arguments(statement, 1);
        if (statement.StartsWith("STYLE") && args.size() == 1) {
            dialog.styles = Styles(statement, args[0]);
        } else if (statement.StartsWith("EXSTYLE") && args.size() == 1) {
            dialog.exStyles = Styles(statement, args[0]);
        } else if (statement.StartsWith("CAPTION") && args.size() == 1) {
            dialog.caption = Text(statement, args[0]);
        } else if (statement.StartsWith("FONT") && args.size() >= 2) {
            dialog.fontPointSize = Number(statement, args[0]);
            dialog.fontFace = Text(statement, args[1]);
        } else {
            throw ParseError(statement.line, "unknown dialog statement '" + statement.tokens[0].text + "'");
        }
    }

    ControlTemplate ReadControl(const Statement& statement) const {
        const std::string& keyword = statement.tokens[0].text;
        const std::vector<Argument> args = Arguments(statement, 1);
        ControlTemplate control;
        if (keyword == "CONTROL") {
            ReadGenericControl(statement, args, control);
            return control;
        }
        struct Shorthand {
            std::string_view keyword;
            ControlKind kind;
            bool hasText;
            std::initializer_list<std::string_view> implied;
        };
        static const Shorthand shorthands[] = {
            {"PUSHBUTTON", ControlKind::PushButton, true, {"BS_PUSHBUTTON", "WS_TABSTOP"}},
            {"AUTOCHECKBOX", ControlKind::CheckBox, true, {"BS_AUTOCHECKBOX", "WS_TABSTOP"}},
            {"GROUPBOX", ControlKind::GroupBox, true, {"BS_GROUPBOX"}},
            {"LTEXT", ControlKind::Label, true, {"SS_LEFT", "WS_GROUP"}},
            {"CTEXT", ControlKind::Label, true, {"SS_CENTER", "WS_GROUP"}},
            {"RTEXT", ControlKind::Label, true, {"SS_RIGHT", "WS_GROUP"}},
            {"EDITTEXT", ControlKind::Edit, false, {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}},
        };
        const auto* shorthand = std::find_if(std::begin(shorthands), std::end(shorthands),
                                             [&](const Shorthand& s) { return s.keyword == keyword; });
        if (shorthand == std::end(shorthands)) {
            throw ParseError(statement.line, "unknown control statement '" + keyword + "'");
        }
        const std::size_t first = shorthand->hasText ? 1 : 0;  // index of the id
        if (args.size() < first + 5 || args.size() > first + 7) {
            throw ParseError(statement.line, keyword + " has " + std::to_string(args.size()) + " arguments");
        }
        control.kind = shorthand->kind;
        if (shorthand->hasText) {
            control.text = Text(statement, args[0]);
        }
        ReadId(statement, args[first], control);
        control.rect = Rect(statement, args, first + 1);
        for (const std::string_view style : shorthand->implied) {
            control.styles.emplace(style);
        }
        if (args.size() > first + 5) {
            control.styles.merge(Styles(statement, args[first + 5]));
        }
        if (args.size() > first + 6) {
            control.exStyles = Styles(statement, args[first + 6]);
        }
        return control;
    }

private:
    // CONTROL text, id, class, style, x, y, width, height [, exstyle]
    void ReadGenericControl(const Statement& statement, const std::vector<Argument>& args,
                            ControlTemplate& control) const {
        if (args.size() < 8 || args.size() > 9) {
            throw ParseError(statement.line, "CONTROL has " + std::to_string(args.size()) + " arguments");
        }
        control.text = Text(statement, args[0]);
        ReadId(statement, args[1], control);
        std::string windowClass = Text(statement, args[2]);
        std::transform(windowClass.begin(), windowClass.end(), windowClass.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        control.styles = Styles(statement, args[3]);
        control.rect = Rect(statement, args, 4);
        if (args.size() == 9) {
            control.exStyles = Styles(statement, args[8]);
        }
        // Only the kinds the Linux front end builds; a manual check box or a default button would need
        // behaviour of their own there.
        if (windowClass == "button" && control.Has("BS_AUTOCHECKBOX")) {
            control.kind = ControlKind::CheckBox;
        } else if (windowClass == "button" && control.Has("BS_GROUPBOX")) {
            control.kind = ControlKind::GroupBox;
        } else if (windowClass == "button" && OnlyPushButtonStyles(control)) {
            control.kind = ControlKind::PushButton;
        } else if (windowClass == "static") {
            control.kind = ControlKind::Label;
        } else if (windowClass == "edit") {
            control.kind = ControlKind::Edit;
        } else if (windowClass == "syslistview32" && control.Has("LVS_REPORT")) {
            control.kind = ControlKind::ListView;
        } else {
            throw ParseError(statement.line, "unsupported control class '" + windowClass + "'");
        }
    }

    void ReadId(const Statement& statement, const Argument& arg, ControlTemplate& control) const {
        if (arg.size() != 1 || arg[0].type != Token::Type::Word) {
            throw ParseError(statement.line, "a control id must be a number or a symbol");
        }
        control.idName = arg[0].text;
        control.id = Number(statement, arg);
    }

    DialogUnitRect Rect(const Statement& statement, const std::vector<Argument>& args,
                        std::size_t first) const {
        return {Number(statement, args[first]), Number(statement, args[first + 1]),
                Number(statement, args[first + 2]), Number(statement, args[first + 3])};
    }

    int Number(const Statement& statement, const Argument& arg) const {
        if (arg.size() == 1 && arg[0].type == Token::Type::Word) {
            if (const auto value = ParseInteger(arg[0].text)) {
                return *value;
            }
            if (const auto found = m_ids.find(arg[0].text); found != m_ids.end()) {
                return found->second;
            }
        }
        throw ParseError(statement.line, "expected a number or a known symbol");
    }

    static std::string Text(const Statement& statement, const Argument& arg) {
        if (arg.size() != 1 || arg[0].type != Token::Type::String) {
            throw ParseError(statement.line, "expected a quoted text");
        }
        return arg[0].text;
    }

    // Flag names joined by bars; "NOT FLAG" takes a flag away again.
    static StyleSet Styles(const Statement& statement, const Argument& arg) {
        StyleSet styles;
        bool expectFlag = true;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            const Token& token = arg[i];
            if (expectFlag && token.type == Token::Type::Word) {
                if (token.text == "NOT" && i + 1 < arg.size() && arg[i + 1].type == Token::Type::Word) {
                    styles.erase(arg[++i].text);
                } else {
                    styles.insert(token.text);
                }
                expectFlag = false;
            } else if (!expectFlag && token.type == Token::Type::Bar) {
                expectFlag = true;
            } else {
                throw ParseError(statement.line, "malformed style '" + token.text + "'");
            }
        }
        if (expectFlag) {
            throw ParseError(statement.line, "a style expression ends without a flag");
        }
        return styles;
    }

    const Ids& m_ids;
};

bool IsDialogHeader(const Statement& statement) {
    return statement.tokens.size() >= 2 && statement.tokens[1].type == Token::Type::Word &&
           (statement.tokens[1].text == "DIALOGEX" || statement.tokens[1].text == "DIALOG");
}

}  // namespace

std::map<std::string, int, std::less<>> ReadResourceIds(std::string_view header) {
    Ids ids;
    std::size_t start = 0;
    while (start < header.size()) {
        const std::size_t end = std::min(header.find('\n', start), header.size());
        std::string_view line = header.substr(start, end - start);
        start = end + 1;
        const std::size_t define = line.find("#define");
        if (define == std::string_view::npos || line.find_first_not_of(" \t") != define) {
            continue;
        }
        line.remove_prefix(define + 7);
        auto nextWord = [&line]() {
            const std::size_t begin = line.find_first_not_of(" \t\r");
            if (begin == std::string_view::npos) {
                return std::string_view();
            }
            const std::size_t finish = std::min(line.find_first_of(" \t\r", begin), line.size());
            const std::string_view word = line.substr(begin, finish - begin);
            line.remove_prefix(finish);
            return word;
        };
        const std::string_view name = nextWord();
        std::string_view value = nextWord();
        if (value.size() > 2 && value.front() == '(' && value.back() == ')') {
            value = value.substr(1, value.size() - 2);
        }
        if (const auto number = ParseInteger(value); number && !name.empty()) {
            ids.emplace(std::string(name), *number);
        }
    }
    return ids;
}

std::optional<ResourceScript> ReadResourceScript(std::string_view script,
                                                 const std::map<std::string, int, std::less<>>& ids,
                                                 std::string* error) {
    const std::vector<Statement> statements = SplitStatements(script);
    const DialogReader reader(ids);
    ResourceScript result;
    try {
        int skippedDepth = 0;  // inside the BEGIN ... END of a resource other than a dialog
        for (std::size_t i = 0; i < statements.size(); ++i) {
            const Statement& statement = statements[i];
            if (statement.StartsWith("BEGIN")) {
                ++skippedDepth;
                continue;
            }
            if (statement.StartsWith("END")) {
                --skippedDepth;
                continue;
            }
            if (skippedDepth > 0 || !IsDialogHeader(statement)) {
                continue;
            }
            DialogTemplate dialog = reader.ReadHeader(statement);
            for (++i; i < statements.size() && !statements[i].StartsWith("BEGIN"); ++i) {
                reader.ReadOption(statements[i], dialog);
            }
            for (++i; i < statements.size() && !statements[i].StartsWith("END"); ++i) {
                dialog.controls.push_back(reader.ReadControl(statements[i]));
            }
            if (i >= statements.size()) {
                throw ParseError(statement.line, "dialog " + dialog.idName + " has no END");
            }
            result.dialogs.push_back(std::move(dialog));
        }
    } catch (const ParseError& e) {
        if (error != nullptr) {
            *error = e.Text();
        }
        return std::nullopt;
    }
    return result;
}

}  // namespace tappadoo::qt
