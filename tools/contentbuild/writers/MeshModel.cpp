/*
 * Turns the first line of a description that is neither blank nor a comment into the text of an
 * OBJ sphere mesh, or returns an empty string with error set.
 */
#include "tools/contentbuild/writers/MeshModel.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace contentbuild {
namespace {

std::string sphere(double radius, int rings, int segments) {
    const double pi = std::acos(-1.0);
    std::string out = "# UV sphere, radius " + std::to_string(radius) + ", " + std::to_string(rings) + " rings, " +
                      std::to_string(segments) + " segments\n";
    char line[128];
    // Each row has segments + 1 points: the last repeats the first one's position but needs its
    // own texture coordinate, 1 instead of 0. Row 0 is the top pole, at y = radius.
    for (int i = 0; i <= rings; ++i) {
        const double theta = pi * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const double phi = 2.0 * pi * j / segments;
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", radius * std::sin(theta) * std::sin(phi),
                          radius * std::cos(theta), radius * std::sin(theta) * std::cos(phi));
            out += line;
        }
    }
    for (int i = 0; i <= rings; ++i) {
        for (int j = 0; j <= segments; ++j) {
            std::snprintf(line, sizeof line, "vt %.4f %.4f\n", double(j) / segments, 1.0 - double(i) / rings);
            out += line;
        }
    }
    // OBJ indices start at 1 and rows follow one another: with 4 segments, index(1, 0) is 1 * 5 +
    // 0 + 1 = 6. Positions and texture coordinates are written in the same order, so a face uses
    // one number for both.
    auto index = [segments](int i, int j) { return i * (segments + 1) + j + 1; };
    auto face = [&](int a, int b, int c) {
        std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", a, a, b, b, c, c);
        out += line;
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            if (i + 1 < rings) face(a, b, c);  // the lowest ring's lower corners meet at the pole
            if (i > 0) face(a, c, d);          // the highest ring's upper corners meet at the pole
        }
    }
    return out;
}

}  // namespace

std::string generateModel(const std::string& description, const std::string& origin, std::string& error) {
    std::istringstream in(description);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        double radius = 0;
        int rings = 0, segments = 0;
        // A single ring would give no faces at all, as both pole tests in sphere fail for it.
        if (kind != "sphere" || !(words >> radius >> rings >> segments) || radius <= 0 || rings < 2 || segments < 3 ||
            rings > 256 || segments > 256) {
            error = origin + ":" + std::to_string(number) + ": expected \"sphere RADIUS RINGS SEGMENTS\"";
            return "";
        }
        return sphere(radius, rings, segments);
    }
    error = origin + ": no model line";
    return "";
}

}  // namespace contentbuild
