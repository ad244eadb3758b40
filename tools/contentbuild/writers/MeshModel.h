#pragma once
// Sample 3D models as OBJ text, generated from a one-line description so that no mesh is written by hand:
//
//   sphere RADIUS RINGS SEGMENTS      a UV sphere about the origin, its texture wrapped once around
//
// Triangles run counter-clockwise seen from outside; texture v grows upwards (OBJ's convention).

#include <string>

namespace contentbuild {

/// The OBJ text of the description; empty with error set when the description is malformed.
std::string generateModel(const std::string& description, const std::string& origin, std::string& error);

}  // namespace contentbuild
