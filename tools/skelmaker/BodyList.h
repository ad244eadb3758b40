#pragma once
// The body list of the skeleton maker: kinds (the motions and events a body of that kind has) and bodies
// (one line each: file name, kind, size, colour, caption and the weapon and armour pictures it carries, its
// look and skin).
//
//   kind NAME MOTION...              MOTION = name:seconds[,event@time[=int]]...
//   body FILE KIND W H #RRGGBB CAPTION [weapon=N]... [armor=N]... [look=LOOK] [skin=#RRGGBB]
//
// LOOK is humanoid (the default), beast, flyer or blob (Figure.h). The caption names the body in the list
// and in messages; the figure carries none.
//
// '#' starts a comment line. A body stamps FILE.json, FILE.atlas and FILE.art.

#include <string>
#include <vector>

namespace skelmaker {

/// An event key of a motion.
struct Event {
    std::string name;
    float time = 0.0f;
    int value = 0;
};

/// One animation of a kind.
struct Motion {
    std::string name;
    float seconds = 0.0f;
    std::vector<Event> events;
};

/// The motions of a kind of body.
struct Kind {
    std::string name;
    std::vector<Motion> motions;
};

/// One body to stamp.
struct Body {
    std::string file;
    std::string kind;
    int width = 0, height = 0;
    std::string colour;
    std::string caption;
    std::vector<int> weapons;
    std::vector<int> armors;
    std::string look;  ///< empty: humanoid
    std::string skin;  ///< "#rrggbb" of a humanoid's face and hands; empty: the kind's own
};

/// A parsed list.
struct BodyList {
    std::vector<Kind> kinds;
    std::vector<Body> bodies;
    const Kind* findKind(const std::string& name) const;
    const Body* findBody(const std::string& file) const;
};

/// Parses text; false with a message naming the line for anything it cannot read.
bool parseBodyList(const std::string& text, BodyList& out, std::string& error);
/// The skeleton JSON of a body of kind.
std::string makeJson(const Body& body, const Kind& kind);
/// The atlas of a body of kind.
std::string makeAtlas(const Body& body, const Kind& kind);
/// The page art of a body of kind (artgen "frame" and "part" lines).
std::string makeArt(const Body& body, const Kind& kind);

}  // namespace skelmaker
