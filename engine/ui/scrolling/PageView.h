#pragma once
// A scroll view of whole pages, each the size of the view, side by side (or stacked from the top
// when vertical). A release snaps to the nearest page; a flick (a fast release) turns one page in
// its direction from the page the drag started on. A turn-event listener hears TURNING each time
// the view settles on a page after a release or a scrollToPage, the same page included, as in the
// engines the game was written for. Drags over child buttons follow the scroll view's rule.

#include <functional>

#include "engine/base/Vector.h"
#include "engine/ui/scrolling/ScrollView.h"

namespace engine::ui {

/// Pages that snap.
class PageView : public ScrollView {
public:
    /// What a page view listener hears.
    enum class EventType { TURNING };
    /// Page events with the view as sender.
    using PageCallback = std::function<void(Ref*, EventType)>;

    /// A horizontal page view (autoreleased), clipped, with bounce and no scroll bar.
    static PageView* create();
    bool init() override;

    /// HORIZONTAL or VERTICAL (others are refused with a log line).
    void setDirection(Direction direction) override;

    /// Appends a page.
    void addPage(Widget* page);
    /// Inserts a page at index (appends when past the end).
    void insertPage(Widget* page, int index);
    /// Removes a page (no-op for one that is not a page here).
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    /// The pages in order.
    const Vector<Widget>& getItems() const { return pages_; }
    /// A page, or null for a bad index.
    Widget* getItem(int index) const;

    /// Scrolls to a page (clamped) in the default time (0.3 s), then fires TURNING.
    void scrollToPage(int index);
    /// Scrolls to a page (clamped) over time seconds; 0 jumps (TURNING fires either way).
    void scrollToPage(int index, float time);
    /// Shows a page at once, without an event.
    void setCurrentPageIndex(int index);
    /// The page shown or being scrolled to; -1 without pages.
    int getCurrentPageIndex() const { return current_; }

    /// Replaces the page listener (hides the scroll view's listener of the same name).
    void addEventListener(PageCallback callback) { pageCallback_ = std::move(callback); }

    /// Prefer create().
    PageView() = default;

protected:
    void onSizeChanged() override;
    void handlePress(Touch* touch) override;
    void settle(const Vec2& velocity) override;
    void onAutoScrollEnded() override;

private:
    void layoutPages();
    Vec2 pagePosition(int index) const;
    int nearestPage() const;
    bool horizontal() const { return getDirection() != Direction::VERTICAL; }

    Vector<Widget> pages_;
    int current_ = -1;
    int pressPage_ = -1;
    bool turnPending_ = false;
    PageCallback pageCallback_;
};

}  // namespace engine::ui
