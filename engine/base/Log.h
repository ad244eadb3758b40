#pragma once
// The engine's log: one line per message on standard error with a tag and a level.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

/// Writes one line "LEVEL/tag: message" to standard error.
void logMessage(LogLevel level, std::string_view tag, std::string_view message);
inline void logDebug(std::string_view tag, std::string_view m) { logMessage(LogLevel::Debug, tag, m); }
inline void logInfo(std::string_view tag, std::string_view m) { logMessage(LogLevel::Info, tag, m); }
inline void logWarn(std::string_view tag, std::string_view m) { logMessage(LogLevel::Warn, tag, m); }
inline void logError(std::string_view tag, std::string_view m) { logMessage(LogLevel::Error, tag, m); }

/// Text from outside (a name from the cloud, a settings key) as a log line may show it: cut to `maxLength`
/// bytes, each control byte written as '?', so that no such text can break or flood the log.
std::string logSafe(std::string_view text, std::size_t maxLength = 80);

/// Receives each line that passes the level, besides standard error (from any thread, one at a time).
using LogSink = std::function<void(LogLevel level, std::string_view tag, std::string_view message)>;

/// Installs the one sink that sees every written line (tests collect what a run logs); empty removes it.
void setLogSink(LogSink sink);

/// Lowest level that is written (Debug by default; tests may raise it to keep output short).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();

}  // namespace engine
