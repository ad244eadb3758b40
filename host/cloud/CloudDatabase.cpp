/*
 * Answers one-time database reads by downloading the whole JSON document, parsing it and handing
 * out views of its nodes. A reference holds only a normalised path and the shared context. Its
 * getValue() queues a job on the context's worker, which fetches, parses, walks to the path and
 * completes the promise. Snapshots carry a shared pointer to the parsed document beside a raw node
 * pointer, so a node stays valid while a snapshot of it lives. No document is kept between reads,
 * so two reads may see different data.
 */
#include "host/cloud/CloudDatabase.h"

#include "engine/base/Log.h"
#include "host/cloud/CloudFetch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace host::cloud {
namespace {
constexpr const char* kTag = "cloud";
// 33,554,432 bytes; a longer body fails the read with DatabaseErrorServer.
constexpr std::size_t kMaxDocumentBytes = 32u << 20;
using Json = nlohmann::json;

bool isDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digit keys first, by number (any length), then the rest as text.
bool keyBefore(const std::string& a, const std::string& b) {
    const bool na = isDigits(a), nb = isDigits(b);
    if (na != nb) return na;
    if (!na) return a < b;
    std::string_view ta(a), tb(b);
    // Without leading zeros the shorter number is the smaller one: "007" becomes "7" and sorts
    // before "10". For "000" the search finds nothing, and min() limits the cut to the whole text,
    // since remove_prefix must not go past the end.
    ta.remove_prefix(std::min(ta.find_first_not_of('0'), ta.size()));
    tb.remove_prefix(std::min(tb.find_first_not_of('0'), tb.size()));
    if (ta.size() != tb.size()) return ta.size() < tb.size();
    if (ta != tb) return ta < tb;
    // Equal numbers such as "07" and "7" are ordered by their raw text, so two different keys
    // never count as equal.
    return a < b;
}

const Json* childOf(const Json* node, const std::string& key) {
    if (!node) return nullptr;
    if (node->is_object()) {
        auto found = node->find(key);
        return found == node->end() ? nullptr : &*found;
    }
    // At most nine digits means at most 999999999, so stoul cannot throw for a number out of
    // range.
    if (node->is_array() && isDigits(key) && key.size() < 10) {
        std::size_t index = std::stoul(key);
        return index < node->size() ? &(*node)[index] : nullptr;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "a//b/" the passes add "a", skip the empty part, add "b" and skip the empty end. The
    // loop stops because start moves one past the last slash or the end of the text.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

DataSnapshot::DataSnapshot(std::shared_ptr<const Json> document, const Json* node, std::string key)
    : document_(std::move(document)), node_(node), key_(std::move(key)) {}

bool DataSnapshot::exists() const { return node_ && !node_->is_null(); }

DataSnapshot DataSnapshot::child(const std::string& path) const {
    const Json* node = node_;
    std::string key = key_;
    for (const std::string& part : splitPath(path)) {
        // Once a part is missing, node stays null for the remaining parts, while key still ends as
        // the last part asked for.
        node = childOf(node, part);
        key = part;
    }
    // A missing node keeps its key but lets go of the document, so this snapshot does not hold the
    // parsed JSON in memory.
    if (!node) return DataSnapshot(nullptr, nullptr, key);
    return DataSnapshot(document_, node, key);
}

std::vector<DataSnapshot> DataSnapshot::children() const {
    std::vector<DataSnapshot> result;
    if (!node_) return result;
    if (node_->is_object()) {
        for (auto it = node_->begin(); it != node_->end(); ++it) result.emplace_back(document_, &it.value(), it.key());
    } else if (node_->is_array()) {
        for (std::size_t i = 0; i < node_->size(); ++i) result.emplace_back(document_, &(*node_)[i], std::to_string(i));
    }
    // The JSON object lists its keys as text, with "10" before "9"; sorting puts "9" first.
    std::stable_sort(result.begin(), result.end(),
                     [](const DataSnapshot& a, const DataSnapshot& b) { return keyBefore(a.key(), b.key()); });
    return result;
}

std::size_t DataSnapshot::childrenCount() const {
    return node_ && (node_->is_object() || node_->is_array()) ? node_->size() : 0;
}

std::string DataSnapshot::valueText() const {
    if (!node_) return {};
    if (node_->is_string()) return node_->get<std::string>();
    if (node_->is_number_integer() || node_->is_number_float()) return node_->dump();
    if (node_->is_boolean()) return node_->get<bool>() ? "true" : "false";
    return {};
}

std::int64_t DataSnapshot::valueInt64() const {
    if (!node_) return 0;
    // Tested first because is_number_integer() is true for unsigned numbers too. Values above the
    // signed maximum are held at it instead of turning negative.
    if (node_->is_number_unsigned()) {
        auto v = node_->get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(v);
    }
    if (node_->is_number_integer()) return node_->get<std::int64_t>();
    if (node_->is_number_float()) {
        double d = node_->get<double>();
        // Casting a double beyond the 64-bit range is undefined, so these values give 0; the bound
        // lies just below 2^63, about 9.223e18. Within it the cast cuts towards zero: -2.7 gives
        // -2.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return static_cast<std::int64_t>(d);
    }
    if (node_->is_boolean()) return node_->get<bool>() ? 1 : 0;
    if (node_->is_string()) {
        const std::string& text = node_->get_ref<const std::string&>();
        if (text.empty()) return 0;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old error would spoil a good
        // number. "42" gives 42, while "42x" and a number too long for 64 bits give 0.
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        return (*end == '\0' && errno == 0) ? v : 0;
    }
    return 0;
}

const Json& DataSnapshot::value() const {
    static const Json kNull;
    return node_ ? *node_ : kNull;
}

DatabaseReference::DatabaseReference(std::shared_ptr<detail::CloudContext> context, std::string path)
    : context_(std::move(context)) {
    // Kept in one spelling: parts joined by single slashes.
    for (const std::string& part : splitPath(path)) path_ += (path_.empty() ? "" : "/") + part;
}

std::string DatabaseReference::key() const {
    std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

DatabaseReference DatabaseReference::child(const std::string& path) const {
    if (!context_) return {};
    // The constructor tidies the joined text, so "" with "a" gives "a", and "a" with "/b/" gives
    // "a/b".
    return DatabaseReference(context_, path_ + "/" + path);
}

Future<DataSnapshot> DatabaseReference::getValue() const {
    if (!context_) return failedFuture<DataSnapshot>(DatabaseErrorNetwork, "the reference belongs to no database");
    Promise<DataSnapshot> promise;
    AppOptions options = context_->options;
    std::string path = path_;
    // The job captures copies instead of this, because the reference may be gone before the worker
    // gets to it.
    context_->worker.post([promise, options, path] {
        if (options.offline) {
            promise.fail(DatabaseErrorNetwork, "the network is switched off in the settings");
            return;
        }
        std::string body;
        detail::FetchResult r = detail::fetchText(options.databaseUrl, {options.connectTimeoutMs, options.stallTimeoutMs},
                                                  kMaxDocumentBytes, body);
        if (r.outcome != detail::FetchOutcome::Ok) {
            engine::logWarn(kTag, "database read of \"" + path + "\" failed: " + r.message);
            const bool answered = r.outcome == detail::FetchOutcome::Http || r.outcome == detail::FetchOutcome::TooLarge;
            promise.fail(answered ? DatabaseErrorServer : DatabaseErrorNetwork, r.message);
            return;
        }
        // With exceptions turned off, bad text gives a discarded value instead of throwing on the
        // worker thread.
        auto document = std::make_shared<const Json>(Json::parse(body, nullptr, false));
        if (document->is_discarded()) {
            engine::logError(kTag, "the database document " + options.databaseUrl + " is not JSON");
            promise.fail(DatabaseErrorBadDocument, "the database document is not JSON");
            return;
        }
        DataSnapshot root(document, document.get(), "");
        // A path that is not in the document still succeeds, with a snapshot whose exists() is
        // false.
        promise.succeed(path.empty() ? root : root.child(path));
    });
    return promise.future();
}

Database* Database::getInstance(App* app) {
    if (!app) return nullptr;
    std::lock_guard lock(app->servicesMutex_);
    if (!app->database_) app->database_ = std::make_unique<Database>(app->context_);
    return app->database_.get();
}

DatabaseReference Database::getReference(const std::string& path) const { return DatabaseReference(context_, path); }

}  // namespace host::cloud
