/*
 * Keeps one atomic count of live OutsideJob objects, copies included, so work stays pending until
 * the last copy of the last job is destroyed.
 */
#include "host/OutsideWork.h"

#include <atomic>

namespace host {
namespace {
std::atomic<int> g_pending{0};
}  // namespace

OutsideJob::OutsideJob() { g_pending.fetch_add(1, std::memory_order_acq_rel); }

OutsideJob::OutsideJob(const OutsideJob&) { g_pending.fetch_add(1, std::memory_order_acq_rel); }

OutsideJob::~OutsideJob() { g_pending.fetch_sub(1, std::memory_order_acq_rel); }

bool outsideWorkPending() { return g_pending.load(std::memory_order_acquire) > 0; }

}  // namespace host
