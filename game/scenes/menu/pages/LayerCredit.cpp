/*
 * Builds the credits page out of one fixed table. init makes the window, puts a scrolling list
 * inside it and turns each table row into a text node, with the row's style choosing font, size
 * and colour. Rows are placed in the coordinates of the list's content, where y grows upwards, so
 * the table reads down from the largest y. The window and its list are found again by tag, so the
 * tags must match those given when they are added.
 */
#include "game/scenes/menu/pages/LayerCredit.h"

#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "game/scenes/menu/MenuPage.h"

namespace zr {
namespace {
using engine::Color4B;
using engine::Vec2;

// Looks are picked in addRow; a new style needs its own case there, or it is drawn like Line.
enum class Style { Heading, Line, Name, Closing };

struct Row {
    Style style;
    float x, y;
    const char* text;
};

// Top edges from the top of the list. Names in Japanese script sit 2 points lower on their line's row. The
// closing line's large face leaves room for a short line only in the 560-point list.
const Row kRows[] = {
    {Style::Heading, 50, 770, "Development"},
    {Style::Line, 100, 740, "The Tolvarn3 team"},
    {Style::Heading, 50, 710, "Music and sound effects"},
    {Style::Line, 100, 680, "Made with sox by"},
    {Style::Name, 390, 682, "トルヴァーン"},
    {Style::Line, 100, 650, "every sound made from silence"},
    {Style::Heading, 50, 620, "Latin fonts"},
    {Style::Line, 100, 590, "DejaVu Sans (Debian)"},
    {Style::Heading, 50, 560, "Japanese fonts"},
    {Style::Line, 100, 530, "IPA fonts:"},
    {Style::Name, 220, 532, "IPAゴシック (Debian)"},
    {Style::Heading, 50, 500, "Vector art"},
    {Style::Line, 100, 470, "Tolvarn3 sample art"},
    {Style::Heading, 50, 440, "Illustrations"},
    {Style::Line, 100, 410, "Tolvarn3 story pictures"},
    {Style::Heading, 50, 380, "Interface art"},
    {Style::Line, 100, 350, "Tolvarn3 interface set"},
    {Style::Heading, 50, 320, "Planet textures"},
    {Style::Line, 100, 290, "Tolvarn3 planet maps"},
    {Style::Line, 100, 260, "made by"},
    {Style::Name, 220, 262, "トルヴァーン"},
    {Style::Heading, 50, 230, "Space photos"},
    {Style::Line, 100, 200, "Tolvarn3 star fields"},
    {Style::Heading, 50, 170, "Sound tools"},
    {Style::Line, 100, 140, "sox and oggenc"},
    {Style::Closing, 50, 90, "Thank you!"},
};

// The starting values are those of Style::Line, so that case changes nothing and Name replaces
// only the font. The text hangs from its top left corner: the first heading at y 770 touches the
// top of the 770-point content.
void addRow(engine::Node* list, const Row& row) {
    const char* font = "vegur_regular.ttf";
    float size = 24;
    Color4B colour = Color4B::BLACK;
    switch (row.style) {
        case Style::Heading: font = "seshat.ttf"; colour = Color4B(64, 64, 64, 255); break;
        case Style::Line: break;
        case Style::Name: font = "rounded-mplus-1m-medium.ttf"; break;
        case Style::Closing: font = "vegur_bold.ttf"; size = 48; colour = Color4B(0, 180, 255, 255); break;
    }
    menupage::addText(list, row.text, font, size, colour, menupage::kTopLeft, Vec2(row.x, row.y));
}

}  // namespace

LayerCredit* LayerCredit::createLayer(bool animate, const Vec2& centre) {
    auto* layer = new LayerCredit();
    // A layer whose init fails has not been autoreleased yet, so it is deleted directly here.
    if (!layer->init(animate, centre)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerCredit::init(bool animated, const Vec2& centre) {
    if (!LayerBase::init()) return false;
    animate = animated;
    // The layer tag is passed in and the window is looked up under the next number, 24001 + 1 =
    // 24002; kTagLayer and kTagWindow must stay one apart.
    engine::Scale9Sprite* window = menupage::addWindow(this, kTagLayer, engine::Size(kWidth, kHeight), centre);
    if (animate) menupage::runOpen(window);
    // kInnerHeight equals the y of the topmost row, so adding rows above it means raising both.
    engine::ui::ScrollView* list = menupage::makeListView(engine::Size(kWidth, kHeight), kInnerHeight);
    window->addChild(list, 0, kTagList);
    for (const Row& row : kRows) addRow(list, row);
    return true;
}

void LayerCredit::removeLayer(const std::function<void()>& done, bool animated) {
    menupage::close(this, kTagWindow, done, animated);
}

void LayerCredit::seqInit(float) {
    // Moving step from 0 to -1 makes this happen once; later frames find nothing to do.
    if (step == 0) step = -1;
}

void LayerCredit::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
