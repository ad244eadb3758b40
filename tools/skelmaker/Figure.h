#pragma once
// The figure of a stamped body: the pieces a player recognises (head, body, arms and legs, or a beast's,
// a flyer's or a blob's parts, with the weapon and the shield), the bones they hang on and the motions
// that move those bones, so that walking, attacking, being hit and lying down read as what they are.
// Pieces are drawn with artgen shapes only; no caption is painted, so a body reads the same whichever
// way the game turns it.

#include <string>
#include <vector>

#include "tools/skelmaker/BodyList.h"

namespace skelmaker {

/// One bone of the skeleton, relative to its parent (y up).
struct FigureBone {
    std::string name, parent;
    float x = 0, y = 0;
};

/// One drawing slot in draw order, on a bone, with its first attachment and tint ("rrggbbaa").
struct FigureSlot {
    std::string name, bone, attachment, color = "ffffffff";
};

/// A picture of the page (one atlas region), drawn by its artgen part lines relative to its corner.
struct FigureRegion {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::string> art;  ///< "X Y W H SHAPE keys" of each part, corner-relative
};

/// A skin entry: a region shown by a slot at an offset from its bone.
struct FigureAttachment {
    std::string slot, name;
    int width = 0, height = 0;
    float x = 0, y = 0, rotation = 0;
};

/// Everything the JSON, the atlas and the page art are written from.
struct Figure {
    std::vector<FigureBone> bones;
    std::vector<FigureSlot> slots;
    std::vector<FigureRegion> regions;
    std::vector<FigureAttachment> attachments;
    /// Each motion's "bones" (and "slots") members as JSON text, in the kind's order.
    std::vector<std::pair<std::string, std::string>> motions;
};

/// The figure of a body of a kind, by its look (the body's look, else humanoid).
Figure makeFigure(const Body& body, const Kind& kind);

}  // namespace skelmaker
