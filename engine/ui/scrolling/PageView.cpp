/*
 * Lays pages out edge to edge in a scroll view's inner container and makes the view come to rest
 * on one of them. The index current_ names the page shown or headed for, and adding, removing or
 * resizing pages repositions the container to match it. A release reaches settle, which picks a
 * target page and hands it to scrollToPage; the base class animates the move and calls
 * onAutoScrollEnded. The flag turnPending_ links those two ends, so that only a page turn, not
 * another scroll, reports TURNING.
 */
#include "engine/ui/scrolling/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::ui {
namespace {

constexpr float kTurnTime = 0.3f;
// A release faster than this along the pages turns a page, if the drag went at least kFlickDistance.
constexpr float kFlickSpeed = 300;
constexpr float kFlickDistance = 10;

}  // namespace

PageView* PageView::create() { return makeAutoreleased<PageView>(); }

bool PageView::init() {
    if (!ScrollView::init()) return false;
    // The base version is called directly, since there are no pages to lay out yet.
    ScrollView::setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    setScrollBarEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction) {
    if (direction != Direction::HORIZONTAL && direction != Direction::VERTICAL) {
        logError("ui", "PageView: only HORIZONTAL or VERTICAL pages");
        return;
    }
    ScrollView::setDirection(direction);
    layoutPages();
}

// --- Pages -----------------------------------------------------------------------------

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Widget* page, int index) {
    // A page already in the list is ignored, so each widget has one index.
    if (!page || pages_.contains(page)) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(static_cast<size_t>(index), page);
    getInnerContainer()->addChild(page);
    // The first page becomes the current one. Later, a page inserted at or before the current
    // index shifts it: with page 1 shown, inserting at 1 makes the shown page number 2, and it
    // stays in view.
    if (current_ < 0) current_ = 0;
    else if (index <= current_ && pages_.size() > 1) ++current_;
    layoutPages();
}

void PageView::removePage(Widget* page) {
    if (!page || !pages_.contains(page)) return;
    // Erasing it from the list and detaching it may drop the last references while the page is
    // still in use here.
    RefPtr<Widget> keep(page);
    const int index = static_cast<int>(pages_.indexOf(page));
    pages_.eraseObject(page);
    page->removeFromParent();
    // Removing a page before the shown one keeps showing the same page, as inserting does.
    if (index < current_) --current_;
    // If the last page was the one shown, its predecessor takes over: index 2 of three pages
    // becomes 1. An empty list gives -1.
    current_ = pages_.empty() ? -1 : std::min(current_, static_cast<int>(pages_.size()) - 1);
    layoutPages();
}

void PageView::removePageAtIndex(int index) { removePage(getItem(index)); }

void PageView::removeAllPages() {
    while (!pages_.empty()) removePage(pages_.back());
}

Widget* PageView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    return pages_.at(static_cast<size_t>(index));
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    layoutPages();
}

// Gives the container room for at least one page, sizes each page to the view and places it by its
// anchor. Container y grows upwards, so vertical pages count down from the top: with three pages
// 100 high, page 0 has its lower corner at 200 and page 2 at 0.
void PageView::layoutPages() {
    if (!getInnerContainer()) return;
    const Size view = getContentSize();
    const int n = static_cast<int>(pages_.size());
    const float count = static_cast<float>(std::max(n, 1));
    setInnerContainerSize(horizontal() ? Size(view.width * count, view.height) : Size(view.width, view.height * count));
    for (int i = 0; i < n; ++i) {
        Widget* page = pages_.at(static_cast<size_t>(i));
        page->setContentSize(view);
        const Vec2 a = page->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : page->getAnchorPoint();
        const float fi = static_cast<float>(i);
        const Vec2 corner = horizontal() ? Vec2(fi * view.width, 0) : Vec2(0, (count - 1 - fi) * view.height);
        page->setPosition(corner.x + a.x * view.width, corner.y + a.y * view.height);
    }
    if (current_ >= 0) {
        // A running scroll would be heading for a position worked out from the old layout.
        stopAutoScroll();
        setInnerContainerPosition(pagePosition(current_));
    }
}

// The container position that shows a page, the inverse of nearestPage. For three vertical pages
// 100 high, minPosition().y is -200, so page 0 gives -200 and page 2 gives 0.
Vec2 PageView::pagePosition(int index) const {
    const Size view = getContentSize();
    const float fi = static_cast<float>(index);
    // Page 0 is at the left, or at the top of a vertical view.
    return horizontal() ? Vec2(-fi * view.width, 0) : Vec2(0, minPosition().y + fi * view.height);
}

int PageView::nearestPage() const {
    if (pages_.empty()) return -1;
    const Size view = getContentSize();
    const Vec2 p = getInnerContainerPosition();
    // How many pages the container has moved, as a fraction. At a width of 300, x -400 gives 1.33
    // and rounds to page 1, while x -460 gives 1.53 and rounds to page 2. A view without extent
    // counts as page 0.
    const float f = horizontal() ? (view.width > 0 ? -p.x / view.width : 0)
                                 : (view.height > 0 ? (p.y - minPosition().y) / view.height : 0);
    return std::clamp(static_cast<int>(std::lround(f)), 0, static_cast<int>(pages_.size()) - 1);
}

// --- Turning ---------------------------------------------------------------------------

void PageView::scrollToPage(int index) { scrollToPage(index, kTurnTime); }

void PageView::scrollToPage(int index, float time) {
    if (pages_.empty()) return;
    // The page and the flag are set before the scroll starts, because a time of 0 finishes inside
    // startAutoScroll and calls onAutoScrollEnded at once.
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    turnPending_ = true;
    startAutoScroll(pagePosition(current_), time, true);
}

void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    turnPending_ = false;
    // Setting the position does not end a running animation; the next update would pull the
    // container back onto its path.
    stopAutoScroll();
    setInnerContainerPosition(pagePosition(current_));
}

void PageView::handlePress(Touch* touch) {
    ScrollView::handlePress(touch);
    turnPending_ = false;
    // During a turn current_ is already the target, so a second flick counts on from that page,
    // not from the one still sliding out.
    pressPage_ = current_;
}

void PageView::settle(const Vec2& velocity) {
    if (pages_.empty()) {
        ScrollView::settle(velocity);
        return;
    }
    // A slow release goes to the nearest page. A flick counts from the page at the press: from
    // page 1, a horizontal speed of -400 after 40 points of travel gives page 2, though page 1 is
    // still nearer. Past either end, scrollToPage clamps the index, so the view slides back to the
    // end page.
    int target = nearestPage();
    const Vec2 moved = getInnerContainerPosition() - getPressPosition();
    const float speed = horizontal() ? velocity.x : velocity.y;
    const float distance = horizontal() ? moved.x : moved.y;
    if (std::fabs(speed) > kFlickSpeed && std::fabs(distance) > kFlickDistance && pressPage_ >= 0) {
        // Content moving left (or up in a vertical view) brings the next page.
        const bool next = horizontal() ? speed < 0 : speed > 0;
        target = pressPage_ + (next ? 1 : -1);
    }
    scrollToPage(target, kTurnTime);
}

void PageView::onAutoScrollEnded() {
    if (!turnPending_) return;
    // Cleared before the callback, so that a scrollToPage made by the listener can set it again
    // for its own turn.
    turnPending_ = false;
    if (!pageCallback_) return;
    RefPtr<PageView> keep(this);
    PageCallback callback = pageCallback_;
    callback(this, EventType::TURNING);
}

}  // namespace engine::ui
