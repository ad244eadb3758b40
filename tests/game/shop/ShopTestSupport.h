#pragma once
// The equipment screen's test bench: the actor field with small equipment records packed at test time
// (three weapons, two armours, four parts, heroes 1 and 2 from the sample records), plain frames under the
// names the windows and the screen draw, and a few helpers to reach their nodes.

#include <string>
#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace shoptest {

namespace fs = std::filesystem;

/// Every label under root, depth first.
inline void labelsUnder(engine::Node* root, std::vector<engine::Label*>& out) {
    if (auto* label = dynamic_cast<engine::Label*>(root)) out.push_back(label);
    for (engine::Node* child : root->getChildren()) labelsUnder(child, out);
}
inline std::vector<engine::Label*> labelsOf(engine::Node* root) {
    std::vector<engine::Label*> out;
    if (root) labelsUnder(root, out);
    return out;
}
/// The first label under root whose text is text; null when none.
inline engine::Label* findLabel(engine::Node* root, const std::string& text) {
    for (engine::Label* label : labelsOf(root))
        if (label->getString() == text) return label;
    return nullptr;
}
/// World point of the middle of a node.
inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Mat4 world = node->getNodeToWorldTransform();
    const engine::Size size = node->getContentSize();
    const engine::Vec2 c(size.width / 2, size.height / 2);
    return engine::Vec2(world.m[0] * c.x + world.m[4] * c.y + world.m[12], world.m[1] * c.x + world.m[5] * c.y + world.m[13]);
}

class ShopFixture : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        addFrames();
        const fs::path samples = fs::path(TOLVARN_SOURCE_DIR) / "content/records/hero";
        packRecord("hero_no1", readText(samples / "hero_no1.xml"));
        packRecord("hero_no2", readText(samples / "hero_no2.xml"));
        packRecord("levelup_no1", R"(<root no="1"><levelup><lv1 exp="10"/><lv2 exp="20"/></levelup></root>)");
        // Weapon 1 is fire with 2 slots, 2 water with 4, 3 without element or slots; armour 1 stone, 2 none.
        packEquipment("weapon", 1, 1, 2, 12, 1.2f);
        packEquipment("weapon", 2, 2, 4, 5, 1.0f);
        packEquipment("weapon", 3, 0, 0, -3, 0.8f);
        packEquipment("armor", 1, 4, 1, 0, 1.0f);
        packEquipment("armor", 2, 0, 2, 4, 1.0f);
        packPart(1, 3, 5, -2);
        packPart(2, 3, 0, 4);
        packPart(3, 5, 2, 0);
        packPart(4, 0, 1, 1);
        // The English texts of the sample content, so that the rows have their labels.
        writeText(records / "Localizable.strings",
                  readText(fs::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"));
        engine::FileUtils::getInstance()->purgeCachedEntries();
        playdata = zr::Playdata::getIns();
    }
    void TearDown() override {
        zrutil::Util::destroyIns();
        engine::SpriteFrameCache::destroyInstance();
        ActorsFixture::TearDown();
    }

    /// A weapon or armour: element, slots a new one opens, attack with its rate; named "word_KIND_noN".
    void packEquipment(const std::string& kind, uint32_t no, uint32_t element, uint32_t slots, int atk, float rate) {
        const std::string n = std::to_string(no);
        packRecord(kind + "_no" + n,
                   "<root no=\"" + n + "\"><cm name=\"word_" + kind + "_no" + n + "\" summary=\"text_" + kind + "_no" +
                       n + "\"/><item><status hp=\"0\" atk=\"" + std::to_string(atk) +
                       "\" def=\"0\" en=\"0\"/><rate hp=\"1\" atk=\"" + std::to_string(rate) +
                       "\" def=\"1\" en=\"1\"/></item><" + kind + " element=\"" + std::to_string(element) + "\" parts=\"" +
                       std::to_string(slots) + "\"><status reticle=\"5\" heal=\"3\" barier=\"-2\"/></" + kind + "></root>");
    }
    /// A part of element with a reticle and a heal assist.
    void packPart(uint32_t no, uint32_t element, int reticle, int heal) {
        const std::string n = std::to_string(no);
        packRecord("parts_no" + n, "<root no=\"" + n + "\"><cm name=\"word_parts_no" + n +
                                       "\" summary=\"text_parts_no" + n + "\"/><item><status hp=\"1\" atk=\"0\" def=\"0\" en=\"0\"/>"
                                       "</item><parts element=\"" + std::to_string(element) + "\"><status reticle=\"" +
                                       std::to_string(reticle) + "\" heal=\"" + std::to_string(heal) + "\"/></parts></root>");
    }

    // Plain frames under the names the windows and the screen draw, so that their buttons have a size.
    static void addFrames() {
        std::vector<uint8_t> pixels(static_cast<size_t>(128 * 128 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 128, 128);
        auto* cache = engine::SpriteFrameCache::getInstance();
        auto add = [&](const std::string& name, float w, float h) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, w, h)), name);
        };
        for (const char* name : {"ui_utility_window_detail.png", "ui_utility_window_detail_black.png",
                                 "ui_utility_window_yesno.png"})
            add(name, 50, 50);
        for (const char* name : {"ui_cm_item_off.png", "ui_cm_item_on.png"}) add(name, 100, 100);
        for (int e = 1; e <= 12; ++e) add("ui_cm_element_" + std::to_string(e) + ".png", 30, 30);
        for (const char* base : {"ui_utility_select", "ui_utility_yes", "ui_utility_no", "ui_edit_parts",
                                 "ui_edit_parts_lock", "ui_edit_select_weapon", "ui_edit_select_armor",
                                 "ui_edit_switch_weapon", "ui_edit_switch_armor", "ui_cm_stage", "ui_cm_log",
                                 "ui_cm_edit", "ui_cm_shop", "ui_cm_etc"})
            for (const char* state : {"_off.png", "_on.png", "_dis.png"}) add(std::string(base) + state, 80, 60);
        add("ui_edit_bg.png", 128, 64);
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    zr::Playdata* playdata = nullptr;
};

}  // namespace shoptest
