/*
 * Sorts a command's words into flags, values and positional words in one pass, then answers
 * queries from those three stores. Syntax errors and unknown names are thrown as UsageError while
 * constructing; a value's content is checked only when OutputFile or Number asks for it, so a
 * command must make those calls before it starts work.
 */
#include "cli/Args.h"

#include <charconv>

namespace stovix::cli {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& flags,
           const std::set<std::string>& valued)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            m_positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!word.starts_with("--"))
            throw UsageError{"unknown option " + word};
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Split at the first '=', so "--name=a=b" gives the value "a=b". The value is copied out
        // before the name is cut short.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // A flag given a value, such as "--json=1", fails this test and ends as an unknown option
        // unless the name is also in valued.
        if (flags.contains(name) && !value) {
            m_flags.insert(name);
        } else if (valued.contains(name)) {
            if (!value) {
                if (i + 1 >= words.size())
                    throw UsageError{"option --" + name + " needs a value"};
                // The next word is taken whatever it looks like, and the index moves past it so
                // that it is not read again as an option.
                value = words[++i];
            }
            // When an option is repeated, the last value wins.
            m_values[name] = *value;
        } else {
            throw UsageError{"unknown option " + word};
        }
    }
}

std::optional<std::string> Args::Value(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> Args::OutputFile(const std::string& name) const
{
    std::optional<std::string> file = Value(name);
    if (file && (file->empty() || *file == "-"))
        throw UsageError{"--" + name +
                         " needs a file name ('-' is not standard output here: that carries the results)"};
    return file;
}

std::optional<long> Args::Number(const std::string& name, long low, long high) const
{
    const auto text = Value(name);
    if (!text)
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be used up: "3x" stops at the x and is refused, as are an empty value
    // and one too large for long.
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
        throw UsageError{"--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high)};
    return value;
}

}  // namespace stovix::cli
