// libFuzzer entry: arbitrary bytes as a game-data or manifest document, through every record reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "game/data/records/CmUtil.h"

namespace {

// Record is named at the call and Fill deduced from the reader. Every call starts from a
// value-initialised record, so one reader's leftovers can't hide or cause trouble in the next; the
// filled record is then dropped.
template <class Record, class Fill>
void fill(const tinyxml2::XMLElement* root, Fill f) {
    Record rec{};
    f(root, rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    // The game parses the text up to its terminating zero, as here.
    const std::string text(reinterpret_cast<const char*>(data), size);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.c_str()) == tinyxml2::XML_SUCCESS) {
        // Well-formed XML under another top element skips the record readers.
        if (const tinyxml2::XMLElement* root = doc.FirstChildElement("root")) {
            using zr::CmUtil;
            // The same root goes to all the readers, whatever kind of document it is, so a weapon
            // document also runs through the hero reader. Each must cope with elements and
            // attributes that are absent or belong to another kind.
            fill<zr::SDataSetting>(root, CmUtil::fillDataSetting);
            fill<zr::SDataHero>(root, CmUtil::fillDataHero);
            fill<zr::SDataEnemy>(root, CmUtil::fillDataEnemy);
            fill<zr::SDataObj>(root, CmUtil::fillDataObj);
            fill<zr::SDataSkill>(root, CmUtil::fillDataSkill);
            fill<zr::SDataWeapon>(root, CmUtil::fillDataWeapon);
            fill<zr::SDataArmor>(root, CmUtil::fillDataArmor);
            fill<zr::SDataParts>(root, CmUtil::fillDataParts);
            fill<zr::SDataOption>(root, CmUtil::fillDataOption);
            fill<zr::SDataTool>(root, CmUtil::fillDataTool);
            fill<zr::SDataQuest>(root, CmUtil::fillDataQuest);
            fill<zr::SDataShop>(root, CmUtil::fillDataShop);
            fill<zr::SDataLevelup>(root, CmUtil::fillDataLevelup);
            fill<zr::SDataElement>(root, CmUtil::fillDataElement);
            fill<zr::SDataStage>(root, CmUtil::fillDataStage);
            fill<zr::SCmUtilDLSetup>(root, CmUtil::fillDLSetup);
        }
    }
    // The word converters see the raw text too.
    zr::EQuestArea area{};
    // This runs even when the XML was refused, and over the full length: for the five bytes "ab",
    // NUL, "cd" the parser sees two, the converter all five.
    zr::CmUtil::chgDataStr(area, std::string_view(text));
    return 0;
}
