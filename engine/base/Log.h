#pragma once
// The engine's log: one line per message on standard error with a tag and a level.

#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

/// Writes one line "LEVEL/tag: message" to standard error.
void logMessage(LogLevel level, std::string_view tag, std::string_view message);
inline void logDebug(std::string_view tag, std::string_view m) { logMessage(LogLevel::Debug, tag, m); }
inline void logInfo(std::string_view tag, std::string_view m) { logMessage(LogLevel::Info, tag, m); }
inline void logWarn(std::string_view tag, std::string_view m) { logMessage(LogLevel::Warn, tag, m); }
inline void logError(std::string_view tag, std::string_view m) { logMessage(LogLevel::Error, tag, m); }

/// Lowest level that is written (Debug by default; tests may raise it to keep output short).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();

}  // namespace engine
