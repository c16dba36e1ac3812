#ifndef RED_BLACK_WEB_JSON_H
#define RED_BLACK_WEB_JSON_H

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

// Writes JSON text into one string, just what the page's answers need. The
// writer puts in the commas itself: every key, value or opening after the
// first one inside an object or array gets one.
//
//     Json json;
//     json.begin_object().key("keys").begin_array().number(1).number(2).end_array();
//     json.key("name").string("a \"b\"").end_object();
//     // json.text(): {"keys":[1,2],"name":"a \"b\""}
class Json {
public:
    const std::string& text() const { return out; }

    Json& begin_object() { return open('{'); }
    Json& end_object() { return close('}'); }
    Json& begin_array() { return open('['); }
    Json& end_array() { return close(']'); }

    // `"name":`; what is written next is its value.
    Json& key(std::string_view name)
    {
        separate();
        append_string(name);
        out.push_back(':');
        starting = true;
        return *this;
    }

    Json& number(long long value)
    {
        separate();
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
        return *this;
    }

    Json& boolean(bool value) { return word(value ? "true" : "false"); }
    Json& null() { return word("null"); }

    // Any bytes, quoted. Quotes, backslashes and control bytes are escaped;
    // well-formed UTF-8 passes as it is and every byte that is not part of
    // it becomes U+FFFD, so the text stays valid JSON whatever it holds.
    Json& string(std::string_view text)
    {
        separate();
        append_string(text);
        return *this;
    }

private:
    Json& open(char bracket)
    {
        separate();
        out.push_back(bracket);
        starting = true;
        return *this;
    }

    Json& close(char bracket)
    {
        out.push_back(bracket);
        starting = false;
        return *this;
    }

    Json& word(std::string_view text)
    {
        separate();
        out.append(text);
        return *this;
    }

    // A comma before anything but the first item of an object or array, or
    // a key's value.
    void separate()
    {
        if (!starting) {
            out.push_back(',');
        }
        starting = false;
    }

    void append_string(std::string_view text)
    {
        out.push_back('"');
        std::size_t at = 0;
        while (at < text.size()) {
            at += append_character(text.substr(at));
        }
        out.push_back('"');
    }

    // Writes the character `text` starts with; returns how many bytes it took.
    std::size_t append_character(std::string_view text)
    {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte < 0x80U) {
            append_ascii(text.front());
            return 1;
        }
        const std::size_t length = utf8_length(text);
        if (length == 0) {
            out.append("\\ufffd");
            return 1;
        }
        out.append(text.substr(0, length));
        return length;
    }

    void append_ascii(char c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (byte < 0x20U || byte == 0x7fU) {
            out.append("\\u00");
            out.push_back(hex[byte >> 4U]);
            out.push_back(hex[byte & 0xfU]);
        } else {
            out.push_back(c);
        }
    }

    // The length of the well-formed UTF-8 sequence `text` starts with (its
    // first byte is not ASCII), or 0 if it starts with none: no overlong
    // forms, no surrogates, nothing past U+10FFFF.
    static std::size_t utf8_length(std::string_view text)
    {
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = sequence_length(lead);
        if (length == 0 || text.size() < length) {
            return 0;
        }
        // After some leads the second byte's range is narrower.
        const auto second = static_cast<unsigned char>(text[1]);
        const unsigned low = lead == 0xe0U ? 0xa0U : lead == 0xf0U ? 0x90U : 0x80U;
        const unsigned high = lead == 0xedU ? 0x9fU : lead == 0xf4U ? 0x8fU : 0xbfU;
        if (second < low || second > high) {
            return 0;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xc0U) != 0x80U) {
                return 0;
            }
        }
        return length;
    }

    // How many bytes a sequence with this first byte takes, or 0 if none
    // may start with it.
    static std::size_t sequence_length(unsigned lead)
    {
        if (lead >= 0xc2U && lead <= 0xdfU) {
            return 2;
        }
        if (lead >= 0xe0U && lead <= 0xefU) {
            return 3;
        }
        if (lead >= 0xf0U && lead <= 0xf4U) {
            return 4;
        }
        return 0;
    }

    std::string out;
    bool starting = true; // nothing written yet where the next item goes
};

#endif
