/*
 * Builds a one-line text from two sources: a depth-first walk of the running scene's node tree,
 * which gathers class names, and the battle manager, which adds the battle's and the hero's state
 * when it exists. The walk only reads the tree. Without a running scene the answer is "no scene"
 * and the battle is not asked about.
 */
#include "game/app/ScreenReport.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/actors/heroes/Hero.h"
#include "game/app/LayerBase.h"
#include "game/app/SceneBase.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

namespace {

// typeid on the reference yields the node's actual class, not engine::Node. The namespace is cut
// only at the very start, so "zr::SceneGame" becomes "SceneGame" and other names stay whole.
std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with std::free, not
    // delete. If it fails, the raw mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    if (text.rfind("zr::", 0) == 0) text.erase(0, 4);
    return text;
}

// The game's screens and layers in the tree, each name once, outermost first; hidden ones are not up.
void collect(const engine::Node& node, std::vector<std::string>& names) {
    // Returning here skips the whole subtree, so a visible layer under a hidden parent is not
    // listed either.
    if (!node.isVisible()) return;
    if (dynamic_cast<const SceneBase*>(&node) || dynamic_cast<const LayerBase*>(&node)) {
        std::string name = className(node);
        // A parent is entered before its children, so the order of first meeting is outermost
        // first; a second layer of the same class adds nothing.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    // The children of plain nodes are walked too, so a layer nested under an ordinary node is
    // still found.
    for (const engine::Node* child : node.getChildren()) collect(*child, names);
}

const char* battleState(EMngGameState state) {
    switch (state) {
        case EMngGameState::None: return "None";
        case EMngGameState::Start: return "Start";
        case EMngGameState::Play: return "Play";
        case EMngGameState::Pause: return "Pause";
        case EMngGameState::Event: return "Event";
        case EMngGameState::Death: return "Death";
        case EMngGameState::Destroy: return "Destroy";
        case EMngGameState::GameOver: return "GameOver";
        case EMngGameState::Clear: return "Clear";
    }
    // Reached only by a value outside the listed ones. With no default label, compilers can warn
    // when a new state is not handled here.
    return "?";
}

const char* heroState(EHeroState state) {
    switch (state) {
        case EHeroState::None: return "None";
        case EHeroState::Stand: return "Stand";
        case EHeroState::JumpStand: return "JumpStand";
        case EHeroState::Guard: return "Guard";
        case EHeroState::Dash: return "Dash";
        case EHeroState::Forward: return "Forward";
        case EHeroState::JumpForward: return "JumpForward";
        case EHeroState::Fight: return "Fight";
        case EHeroState::JumpFight: return "JumpFight";
        case EHeroState::Backstep: return "Backstep";
        case EHeroState::Acting: return "Acting";
    }
    return "?";
}

}  // namespace

std::string describeScreen() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return "no scene";
    std::vector<std::string> names;
    collect(*scene, names);
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    // The battle part below is still appended, as in "no screen; battle Start".
    if (text.empty()) text = "no screen";
    if (MngGame::existIns()) {
        MngGame* mng = MngGame::getIns();
        text += std::string("; battle ") + battleState(mng->getMngGameState());
        if (const Hero* hero = mng->getHero()) {
            text += std::string(", hero ") + heroState(hero->getState());
            // Level 0 is left out, so the text ends at the hero's state unless a charge is held,
            // e.g. ", hero Stand, charge level 2".
            if (hero->getChargeShot() > 0) text += ", charge level " + std::to_string(hero->getChargeShot());
        }
    }
    return text;
}

}  // namespace zr
