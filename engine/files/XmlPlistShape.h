#pragma once
// The shape libplist's XML reader will see in a file, found before it reads it. That reader builds a tree
// as deep as the file nests and frees it recursively, so a few hundred thousand nested arrays overflow the
// stack. The walk steps over exactly what that reader steps over (instructions from "<?" to the first "?>"
// outside double quotes, comments, a DOCTYPE and its internal subset, comments and CDATA inside text) and
// honours double quotes only where it does: a check that skipped any more would let a file hide its levels
// from the check but not from the reader. Where the reader would stop at an error the walk refuses too,
// so nothing it did not look at is ever read.

#include <cstddef>

namespace engine {

/// What the walk found.
enum class XmlPlistShape {
    Readable,   ///< may be handed to libplist
    TooDeep,    ///< nests past the bound
    Malformed,  ///< the reader would stop at an error here; refused so no later text is ever read
};

/// The shape of an XML property list of `size` bytes, with at most `maxDepth` open elements at once.
XmlPlistShape xmlPlistShape(const char* data, size_t size, int maxDepth);

}  // namespace engine
