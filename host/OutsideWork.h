#pragma once
// Counts the jobs that run off the frame thread (transfers, the cloud's and the ads' workers), so an
// unpaced headless replay can let each frame wait for them: the frame a download lands on then no
// longer depends on how fast the machine is.

namespace host {

/// Work is pending while any of these lives; a job captures one and drops it when it returns.
/// Copies count apart, so a job may be held in a std::function.
class OutsideJob {
public:
    OutsideJob();
    OutsideJob(const OutsideJob&);
    OutsideJob& operator=(const OutsideJob&) = default;
    ~OutsideJob();
};

/// Whether a job started off the frame thread has not returned yet.
bool outsideWorkPending();

}  // namespace host
