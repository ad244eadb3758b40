// The banner rule: screens never drive the banner themselves; it appears only for players past quest 3.

#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/AdMob.h"

namespace zr {
namespace {

// The save data is asked only when it exists: creating it here would apply new-game defaults over a save
// that has not been loaded yet.
bool bannerAllowed() { return Playdata::existIns() && Playdata::getIns()->isQuestClear(3); }

}  // namespace

void CmUtil::showAdBanner() {
    if (bannerAllowed()) fb_admob::AdMob::getIns()->showAdMobBanner(0);
}

void CmUtil::hideAdBanner() {
    if (bannerAllowed()) fb_admob::AdMob::getIns()->hideAdMobBanner(0);
}

}  // namespace zr
