#pragma once
// What the three developer editors share: the black full-screen frame with its closing "DEBUG" text and
// number box, the rows of a picture button and a label, and the reading of the number box.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/controls/EditBox.h"
#include "game/app/LayerBase.h"

namespace zr::debugkit {

/// Left and right column of the rows.
constexpr float kColumnLeft = 0, kColumnRight = 568;
/// The five row heights, top to bottom.
constexpr float kRowY[5] = {500, 400, 300, 200, 100};

/// Opaque black layer with the tag, the closing "DEBUG" text, a swallow-all touch listener and the number
/// box reporting to `delegate`; false when the base layer cannot be initialised.
bool initEditor(LayerBase* layer, int tag, engine::ui::EditBoxDelegate* delegate);
/// A row: the button picture anchored top-left at (x, y) that runs `action` once per tap, and a label at
/// (x + 100, y) with `text`, tagged `labelTag` when that is not 0.
void addRow(engine::Node* layer, float x, float y, const std::string& text, int labelTag,
            std::function<void()> action);
/// Sets the text of the label tagged `tag` on the layer, only when it differs.
void setLabel(engine::Node* layer, int tag, const std::string& text);
/// The number at the start of a text as `atoi` reads it (optional sign, leading digits, 0 for none),
/// held within the 32-bit range instead of overflowing.
int32_t parseNumber(const std::string& text);
/// The downloaded package folder inside the app-storage folder: "Package" joined to it with one "/".
/// Empty (nothing may be deleted) when the storage path is empty, relative or climbs with "..", since the
/// folder would then lie outside app storage.
std::string packageFolder(const std::string& appStorage);
/// One of the delegate's debug-log lines: "editBox", the box's address, then `what` ("DidBegin !" and the like).
void logEvent(engine::ui::EditBox* box, const std::string& what);

}  // namespace zr::debugkit
