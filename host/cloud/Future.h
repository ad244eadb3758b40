#pragma once
// Results of the host's asynchronous calls, polled by the game once per frame: a future is pending until
// its worker completes it (from any thread) with an error code and, on success, a result.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace host {

/// The state of a future: Invalid when it was never started (or released), else Pending or Complete.
enum class FutureStatus { Invalid, Pending, Complete };

/// The result of a call that has nothing to hand back but its error code.
struct Nothing {};

namespace detail {
template <typename T>
struct FutureState {
    std::mutex mutex;
    bool complete = false;
    int error = 0;
    std::string errorMessage;
    std::optional<T> result;
};
}  // namespace detail

/// The caller's handle of an asynchronous result; copies share one result.
template <typename T>
class Future {
public:
    Future() = default;

    /// Pending or Complete; Invalid for a default-constructed or released future.
    FutureStatus status() const {
        if (!state_) return FutureStatus::Invalid;
        std::lock_guard lock(state_->mutex);
        return state_->complete ? FutureStatus::Complete : FutureStatus::Pending;
    }
    /// The error code once complete (0 means success); 0 while pending.
    int error() const {
        if (!state_) return 0;
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    /// A readable reason for a non-zero error.
    std::string errorMessage() const {
        if (!state_) return {};
        std::lock_guard lock(state_->mutex);
        return state_->errorMessage;
    }
    /// The result once complete with error 0; null while pending or after an error.
    /// The pointer stays valid as long as a copy of this future exists.
    const T* result() const {
        if (!state_) return nullptr;
        std::lock_guard lock(state_->mutex);
        return state_->complete && state_->result ? &*state_->result : nullptr;
    }
    /// Lets go of the result; the future becomes Invalid.
    void release() {
        state_.reset();
        onRelease_.reset();
    }

private:
    template <typename>
    friend class Promise;
    std::shared_ptr<detail::FutureState<T>> state_;
    std::shared_ptr<void> onRelease_;  // runs its deleter when the caller's last copy goes
};

/// The worker's side of a future: completes it once.
template <typename T>
class Promise {
public:
    Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

    /// A handle for the caller; `onRelease`, when given, is kept alive by the caller's copies only.
    Future<T> future(std::shared_ptr<void> onRelease = nullptr) const {
        Future<T> f;
        f.state_ = state_;
        f.onRelease_ = std::move(onRelease);
        return f;
    }
    /// Completes with error 0 and a result.
    void succeed(T value) const {
        std::lock_guard lock(state_->mutex);
        if (state_->complete) return;
        state_->result = std::move(value);
        state_->complete = true;
    }
    /// Completes with a non-zero error code and its reason.
    void fail(int error, std::string message) const {
        std::lock_guard lock(state_->mutex);
        if (state_->complete) return;
        state_->error = error;
        state_->errorMessage = std::move(message);
        state_->complete = true;
    }

private:
    std::shared_ptr<detail::FutureState<T>> state_;
};

/// A future that is already complete, for calls refused before any work starts.
template <typename T>
Future<T> failedFuture(int error, std::string message) {
    Promise<T> p;
    p.fail(error, std::move(message));
    return p.future();
}

}  // namespace host
