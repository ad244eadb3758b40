#pragma once
// A bitmap-font label that types its text page by page: a few characters of the current page appear on a
// fixed frame rhythm, a tap shows the rest of the page, the next tap turns the page, and a tap after the last
// page calls the owner back. Words of a keyword list are drawn in their own colours.
//
// Positions are counted in UTF-16 code units of the page text, as the narrated lines were written against.
// A display cycle of 0 is taken as 1 (typing on every frame), and an empty keyword is refused: its search
// would never advance.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/text/Label.h"

namespace engine {
class Ref;
class Touch;
}  // namespace engine

/// One coloured word of the keyword list.
struct KeywordDataSet {
    std::string keyword;  ///< UTF-8 text to colour wherever it occurs
    engine::Color3B color;
};

/// Paged typing label over a bitmap font (outside the game's namespace, as the result scene names it).
class LabelAttributedBMFont : public engine::Label {
public:
    /// A label over fntFile showing pages; null when the font cannot be read.
    static LabelAttributedBMFont* createWithBMFont(const std::string& fntFile, const std::vector<std::string>& pages,
                                                   engine::TextHAlignment alignment, int maxLineWidth,
                                                   const engine::Vec2& imageOffset);
    /// The same with one page.
    static LabelAttributedBMFont* createWithBMFont(const std::string& fntFile, const std::string& text,
                                                   engine::TextHAlignment alignment, int maxLineWidth,
                                                   const engine::Vec2& imageOffset);

    LabelAttributedBMFont() = default;
    ~LabelAttributedBMFont() override;

    /// Frames between typing steps (typing happens on frames whose number is a multiple of it).
    virtual unsigned getDispCycle() const { return dispCycle; }
    /// Sets the frames between typing steps; 0 counts as 1.
    virtual void setDispCycle(unsigned cycle) { dispCycle = cycle; }
    /// Characters added per typing step (0 shows each page at once).
    virtual unsigned getDispSpeed() const { return dispSpeed; }
    /// Sets the characters added per typing step.
    virtual void setDispSpeed(unsigned speed) { dispSpeed = speed; }
    /// Whether the current page is fully shown.
    virtual bool getIsAllCharDisplayed() const { return isAllCharDisplayed; }
    /// Marks the current page as fully shown or not.
    virtual void setIsAllCharDisplayed(bool all) { isAllCharDisplayed = all; }
    /// Resets the rhythm (cycle 5, speed 1) and the pages; with two pages or more, taps turn them.
    virtual bool initWithPages(const std::vector<std::string>& pages);
    /// Claims every touch.
    virtual bool onTouchBegan(engine::Touch* touch);
    /// Shows the rest of the page, turns the page, or after the last page calls the owner back.
    virtual void onTouchEnded(engine::Touch* touch);
    /// Sets the shown text; with renew the page counts as not fully shown and its keyword colours are found.
    virtual void setString(const std::string& text, bool renew);
    using engine::Label::setString;

    /// Replaces the pages and shows the first one, empty, ready to type.
    void setPages(const std::vector<std::string>& pages);
    /// Starts typing the current page (or shows it whole when the speed is 0).
    void start();
    /// Shows the whole current page at once (no end-of-page call).
    void dispAllCharacters();

    /// Called with the label on the tap after the last page.
    void setCallback(std::function<void(engine::Ref*)> fn) { callback = std::move(fn); }
    /// Called with the new page's index when a tap turns the page.
    void setCallbackChangedPage(std::function<void(int)> fn) { callbackChangedPage = std::move(fn); }
    /// Called after each typing step.
    void setCallbackCharacter(std::function<void()> fn) { callbackCharacter = std::move(fn); }
    /// Called when typing reaches the end of a page.
    void setCallbackLineEnd(std::function<void()> fn) { callbackLineEnd = std::move(fn); }

    /// Adds a coloured word; a newline or an empty word is refused.
    void addKeyWord(const std::string& keyword, const engine::Color3B& color);
    /// Removes the first entry of that word (the colours already found stay until the next page).
    void removeKeyWord(const std::string& keyword);
    /// Forgets the colours found for the current page.
    void initKeyWordsVisualInfo() { keywordColors.clear(); }
    /// Finds the character indices of every keyword in text (newlines left out of the count).
    void searchKeywordsIndex(const std::string& text);

    /// The page shown (pages.size() after the last page).
    size_t getCurrentPage() const { return currentPage; }
    /// The colours by character index found for the current page.
    const std::map<int, engine::Color3B>& getKeywordColors() const { return keywordColors; }
    /// The touch listener (only for two pages or more).
    engine::EventListenerTouchOneByOne* getTouchListener() const { return listener.get(); }

    void update(float dt) override;

private:
    /// Gives every letter its keyword colour (or none); letters are rebuilt whenever the text changes.
    void refreshColors();

    unsigned dispCycle = 5;
    unsigned dispSpeed = 1;
    bool isAllCharDisplayed = false;
    std::vector<std::string> pages;
    size_t currentPage = 0;
    size_t shownUnits = 0;  ///< UTF-16 units of the current page on screen
    std::function<void(engine::Ref*)> callback;
    std::function<void(int)> callbackChangedPage;
    std::function<void()> callbackCharacter;
    std::function<void()> callbackLineEnd;
    std::map<int, engine::Color3B> keywordColors;
    std::vector<KeywordDataSet> keywords;
    /// Held here as well as by the dispatcher: a cleanup unregisters it, and the pointer must stay good.
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
};
