#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The system log: journald with the subsystem (the bundle identifier) and category as fields,
// or standard error where journald is absent. Messages never carry secrets.
class Log {
public:
    enum class Level { debug, info, notice, error, fault };

    // Uses the process's default subsystem (see setDefaultSubsystem).
    explicit Log(std::string category);
    Log(std::string subsystem, std::string category);

    // Set once at program start, normally to the bundle identifier.
    static void setDefaultSubsystem(std::string subsystem);
    static std::string defaultSubsystem();

    void write(Level level, std::string_view message) const;
    void debug(std::string_view message) const { write(Level::debug, message); }
    void info(std::string_view message) const { write(Level::info, message); }
    void notice(std::string_view message) const { write(Level::notice, message); }
    void error(std::string_view message) const { write(Level::error, message); }
    void fault(std::string_view message) const { write(Level::fault, message); }

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

private:
    std::string subsystem_;
    std::string category_;
};

} // namespace quorvel
