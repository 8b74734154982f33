#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace stovix::cli {

// Bad usage: the message goes to standard error and the program ends with status 2.
struct UsageError {
    std::string message;
};

// The options of one command: "--name value" or "--name=value" for the names in `valued`,
// "--name" alone for those in `flags`; any other word that starts with "-" is an unknown option (a
// usage error); other words, "-" and every word after "--" are positional.
class Args {
public:
    Args(const std::vector<std::string>& words, const std::set<std::string>& flags,
         const std::set<std::string>& valued);

    bool Has(const std::string& name) const { return m_flags.contains(name) || m_values.contains(name); }
    std::optional<std::string> Value(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return m_positional; }

    // The file an option names for the command to write. An empty name and "-" are usage errors:
    // standard output carries the command's results, so "-" does not stand for it.
    std::optional<std::string> OutputFile(const std::string& name) const;

    // A whole number in [low, high], or a usage error naming the option.
    std::optional<long> Number(const std::string& name, long low, long high) const;

private:
    std::set<std::string> m_flags;
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_positional;
};

}  // namespace stovix::cli
