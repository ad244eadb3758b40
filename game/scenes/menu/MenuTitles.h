#pragma once
// The titles of a menu column: the localised text of each key on the column's buttons, top first.

#include <initializer_list>

namespace engine {
class Node;
}

namespace zr::menutitles {

/// Sets the title of column button k (tags 43001 on, in parent) to the localised keys[k]; keys for buttons
/// the column does not have are skipped.
void set(engine::Node* parent, std::initializer_list<const char*> keys);

}  // namespace zr::menutitles
