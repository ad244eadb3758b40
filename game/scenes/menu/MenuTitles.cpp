/*
 * Pairs each key with the next tag from 43001; the tag advances even when no button is found, so a
 * gap does not shift later titles.
 */
#include "game/scenes/menu/MenuTitles.h"

#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"

namespace zr::menutitles {

void set(engine::Node* parent, std::initializer_list<const char*> keys) {
    int tag = 43001;
    for (const char* key : keys) {
        if (auto* button = dynamic_cast<engine::ui::Button*>(parent->getChildByTag(tag++)))
            button->setTitleText(zrutil::Util::getIns()->getLocalized(key));
    }
}

}  // namespace zr::menutitles
