#ifndef RED_BLACK_WEB_JSON_H
#define RED_BLACK_WEB_JSON_H

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

// Appends JSON text to one string: just what the page's answers need.
class Json {
public:
    const std::string& text() const { return out; }
    void clear() { out.clear(); }

    Json& raw(std::string_view text)
    {
        out.append(text);
        return *this;
    }

    Json& number(long long value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
        return *this;
    }

    Json& boolean(bool value) { return raw(value ? "true" : "false"); }

    // A string, quoted; quotes, backslashes and control bytes are escaped.
    // Other bytes pass as they are (the page decodes the text as UTF-8).
    Json& string(std::string_view text)
    {
        out.push_back('"');
        for (const char c : text) {
            append_char(c);
        }
        out.push_back('"');
        return *this;
    }

    // `"name":`, after a comma unless it opens its object.
    Json& key(std::string_view name, bool first = false)
    {
        if (!first) {
            out.push_back(',');
        }
        string(name);
        out.push_back(':');
        return *this;
    }

private:
    void append_char(char c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (byte < 0x20 || byte == 0x7f) {
            out.append("\\u00");
            out.push_back(hex[byte >> 4U]);
            out.push_back(hex[byte & 0xfU]);
        } else {
            out.push_back(c);
        }
    }

    std::string out;
};

#endif
