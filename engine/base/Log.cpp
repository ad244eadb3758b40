/*
 * Drops messages below an atomic level without locking, then writes the rest to standard error and
 * hands them to an optional sink under one mutex, so lines from different threads do not mix.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {
std::atomic<LogLevel> g_level{LogLevel::Debug};  // read by download threads
std::mutex g_mutex;  // downloads log from worker threads
LogSink g_sink;      // guarded by g_mutex
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void logMessage(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < g_level) return;
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s/%.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
    // The mutex is still held here and is not recursive, so a sink must not log or call setLogSink
    // itself.
    if (g_sink) g_sink(level, tag, message);
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

std::string logSafe(std::string_view text, std::size_t maxLength) {
    std::string out(text.substr(0, maxLength));
    for (char& c : out) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return out;
}

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel getLogLevel() { return g_level; }

}  // namespace engine
