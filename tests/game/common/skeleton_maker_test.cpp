// The skeleton maker: the sample body list stamps skeletons the engine loads with every motion their kind
// names (and the ones the actors play), each look's figure moves its pieces and lies down, and a malformed
// list is refused with the line that is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/skeleton/SkeletonNode.h"
#include "tests/game/actors/ActorsTestSupport.h"
#include "tools/skelmaker/BodyList.h"

namespace {

// Adds nothing to the actors' fixture, which supplies the root folder the stamped files go into.
// The class gives these tests a suite name of their own.
class SkeletonMakerTest : public actorstest::ActorsFixture {};

// A file that cannot be opened gives an empty text and no error here. The first test catches that
// when it insists on at least one body.
std::string listText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the list the whole way: parsed, stamped as JSON and atlas, loaded by the engine and
// played. A body added to the list is covered without a change here as long as its kind has a row
// in the table below.
TEST_F(SkeletonMakerTest, TheSampleBodiesLoadWithEveryMotionOfTheirKind) {
    skelmaker::BodyList list;
    std::string error;
    ASSERT_TRUE(skelmaker::parseBodyList(listText(std::string(TOLVARN_SOURCE_DIR) + "/content/skeleton/bodies.txt"), list, error))
        << error;
    // Without this, an empty list would pass, as the loop below would never run.
    ASSERT_FALSE(list.bodies.empty());
    // What the actors play beyond the character base's motions.
    const std::map<std::string, std::vector<std::string>> needs = {
        {"hero", {"attack_1_loop", "acting_shot", "acting_launch", "acting_call", "fight", "backstep", "dash"}},
        {"enemy", {"attack", "guard", "bodyblow", "floating", "down", "knockback"}},
        {"option", {"idle", "walk", "jump", "attack", "acting_shot", "acting_launch", "acting_call"}},
        {"performer", {"idle", "attack_1", "attack_2", "attack_3", "attack_4", "attack_5", "attack_6", "attack_7",
                       "attack_8"}},
        {"lead", {"acting_shot", "acting_launch", "acting_call", "fight", "backstep", "dash", "down"}},
        {"crawler", {"attack", "guard", "bodyblow", "floating", "down", "knockback"}},
        {"sentinel", {"attack", "guard", "bodyblow", "floating", "down", "knockback"}},
    };
    const std::filesystem::path dir = std::filesystem::path(root) / "stamped";
    std::filesystem::create_directories(dir);
    engine::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    // The pages come from the content build.
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Item/Option");
    for (const skelmaker::Body& body : list.bodies) {
        const skelmaker::Kind* kind = list.findKind(body.kind);
        ASSERT_NE(kind, nullptr);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement. Held in a named variable, the text could still sit in the buffer when the
        // engine reads the file.
        std::ofstream(dir / (body.file + ".json")) << skelmaker::makeJson(body, *kind);
        std::ofstream(dir / (body.file + ".atlas")) << skelmaker::makeAtlas(body, *kind);
        // Bare file names: the engine finds the pair through the folder added to the search paths
        // above.
        engine::SkeletonNode* node = engine::SkeletonNode::createWithJsonFile(body.file + ".json", body.file + ".atlas", 1.0f);
        ASSERT_NE(node, nullptr) << body.file;
        for (const skelmaker::Motion& m : kind->motions) {
            // An unknown motion gives a null entry, so this checks that the name was stamped
            // before the length is read from the entry.
            engine::TrackEntry* entry = node->setAnimation(0, m.name, false);
            ASSERT_NE(entry, nullptr) << body.file << " " << m.name;
            EXPECT_FLOAT_EQ(entry->getDuration(), m.seconds) << body.file << " " << m.name;
        }
        // at() throws for a kind without a row in the table, so a new kind in the sample list
        // fails here until its needs are written down.
        for (const std::string& name : needs.at(body.kind)) EXPECT_NE(node->setAnimation(0, name, false), nullptr) << body.file << " " << name;
        // Weapon 3, for example, must be there as "weapon_no3_2" in the slot "l_weapon".
        for (int weapon : body.weapons) EXPECT_TRUE(node->setAttachment("l_weapon", "weapon_no" + std::to_string(weapon) + "_2")) << body.file;
        // A box without height would mean a skeleton that loads but has no pieces to show.
        EXPECT_GT(node->getBoundingBox().size.height, 0.0f) << body.file;
    }
}

TEST_F(SkeletonMakerTest, EachLookMovesItsPiecesAndLiesLowWhenDown) {
    skelmaker::BodyList list;
    std::string error;
    ASSERT_TRUE(skelmaker::parseBodyList(listText(std::string(TOLVARN_SOURCE_DIR) + "/content/skeleton/bodies.txt"), list, error))
        << error;
    const std::filesystem::path dir = std::filesystem::path(root) / "looks";
    std::filesystem::create_directories(dir);
    engine::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    // The pages come from the content build.
    const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Character/";
    engine::FileUtils::getInstance()->addSearchPath(package + "Hero");
    engine::FileUtils::getInstance()->addSearchPath(package + "Enemy");
    // A person, a beast, a flyer and a blob of the sample list.
    for (const char* file : {"hero_no3", "enemy_no5", "enemy_no4", "enemy_no6"}) {
        const skelmaker::Body* found = list.findBody(file);
        ASSERT_NE(found, nullptr) << file;
        const skelmaker::Body& body = *found;
        SCOPED_TRACE(body.file);
        // Not checked for null: the parser refuses a body whose kind is unknown, so a list that
        // was accepted has the kind of every body.
        const skelmaker::Kind& kind = *list.findKind(body.kind);
        std::ofstream(dir / (body.file + ".json")) << skelmaker::makeJson(body, kind);
        std::ofstream(dir / (body.file + ".atlas")) << skelmaker::makeAtlas(body, kind);
        engine::SkeletonNode* node = engine::SkeletonNode::createWithJsonFile(body.file + ".json", body.file + ".atlas", 1.0f);
        ASSERT_NE(node, nullptr);
        // Puts the motion on track 0, moves it on by the given time and measures the figure. All
        // calls share the one node, so each replaces the motion of the call before and the box has
        // to be kept as a value.
        auto boxAt = [&](const std::string& motion, float seconds) {
            node->setAnimation(0, motion, true);
            node->update(seconds);
            return node->getBoundingBox();
        };
        const engine::Rect stepping = boxAt("walk", 0.0f), midStride = boxAt("walk", 0.2f);
        // Folds both sides into one number, so that a change in either shows: 50 by 80 gives 50080
        // and 50 by 81 gives 50081.
        EXPECT_NE(stepping.size.width * 1000 + stepping.size.height, midStride.size.width * 1000 + midStride.size.height)
            << "the walk moves the pieces";
        const engine::Rect standing = boxAt("idle", 0.0f), lying = boxAt("down", 0.5f);
        // Compares the upper edges. A body 200 high must drop by more than 50 when it lies down.
        EXPECT_LT(lying.getMaxY(), standing.getMaxY() - body.height / 4.0f) << "down lies lower than the figure stands";
        // Only a lower bound: for a height of 200 the idle box must exceed 120, and nothing here
        // limits how far it may go beyond that.
        EXPECT_GT(standing.size.height, body.height * 0.6f) << "the figure is about as tall as its body line";
    }
}

TEST_F(SkeletonMakerTest, AMalformedListNamesTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"kind a idle:1\nbody x b 10 10 #ffffff X", "line 2: unknown kind"},
        {"kind a idle", "line 1: cannot read the motion"},
        {"kind a idle:0", "line 1: cannot read the motion"},
        {"kind a idle:1,se@x", "line 1: cannot read the motion"},
        {"kind a idle:1\nbody x a 4 10 #ffffff X", "line 2: a body is 8 to 1024"},
        {"kind a idle:1\nbody x a 10 10 #ffffff X\nbody x a 10 10 #ffffff X", "line 3: a second body"},
        {"kind a idle:1\nbody x a 10 10 #ffffff X shield=2", "line 2: cannot read"},
        {"kind a idle:1\nbody x a 10 10 #ffffff X look=dragon", "line 2: a look is"},
        {"kind a idle:1\nbody x a 10 10 red X", "line 2: a body's colour"},
        {"frame x", "line 1: a line starts with kind or body"},
    };
    for (const Case& k : cases) {
        // Fresh for each case, so neither a kind read earlier nor an old message can help a later
        // case through.
        skelmaker::BodyList list;
        std::string error;
        EXPECT_FALSE(skelmaker::parseBodyList(k.text, list, error)) << k.text;
        // Looks for the expected words anywhere in the message, so its ending may be reworded
        // freely. The line number and the words listed above may not.
        EXPECT_NE(error.find(k.message), std::string::npos) << k.text << " gave " << error;
    }
}

}  // namespace
